#include "cards/card_capture_p.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include <fmt/core.h>

#include "base/try.h"
#include "cards/base64.h"
#include "cards/card_document.h"
#include "cards/card_render_plan_p.h"
#include "cards/card_renderer.h"
#include "gfx/png.h"
#include "platform/file_io.h"
#include "platform/synced_folder.h"
#include "render/card_frames.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

using nlohmann::json;

// The text at `where` in a DevTools answer, or null.
const std::string* text_at(const json& answer, const json::json_pointer& where) {
    if (!answer.contains(where)) return nullptr;
    const json& value = answer.at(where);
    return value.is_string() ? &value.get_ref<const std::string&>() : nullptr;
}

// The pages that take the card's frames: the card page first, then as many of the session's other
// pages as an animation may use, opening those it lacks.
std::expected<std::vector<std::string_view>, std::string> shot_pages(BrowserSession& browser,
                                                                     const CardShot& shot) {
    const std::size_t wanted = shot.animate ? std::max<uint32_t>(shot.pages, 1) : 1;
    std::vector<std::string>& helpers = browser.helper_pages;
    if (helpers.size() + 1 < wanted) {
        std::vector<std::string> opened =
            TAV_TRY(open_card_pages(browser.devtools, wanted - 1 - helpers.size()));
        helpers.insert(helpers.end(), std::make_move_iterator(opened.begin()),
                       std::make_move_iterator(opened.end()));
    }
    std::vector<std::string_view> pages{browser.devtools.page_session};
    for (std::size_t i = 0; i + 1 < wanted; ++i)
        pages.push_back(helpers[i]);
    return pages;
}

// Where a page stands in the render; the reply to its command moves it on to the next step.
enum class PageStep {
    sizing_thin,    // the viewport one pixel tall, so the document measures its own height
    emptying,       // about:blank
    finding_frame,  // the page's frame id
    filling,        // the document set into the frame
    measuring,      // the measure script, which waits for the document's fonts and pictures
    sizing,         // the viewport at the card page's measure
    seeking,        // a frame's seek
    shooting,       // its screenshot
};

struct ShotPage {
    std::string_view session;
    PageStep step = PageStep::sizing_thin;
    uint64_t waiting = 0;  // the id of its command in flight; 0 when it waits for nothing
    uint32_t frame = 0;    // the frame it seeks or shoots
};

// One try's pages at work. Every page lays the document out the same way, then takes the next
// frame not yet taken each time it has finished one. The card page goes first: its measure gives
// the card's height and frame count, and only then do the other pages start, as many as there are
// frames for; the card page takes frames meanwhile.
class FrameTaker {
  public:
    FrameTaker(DevToolsConnection& devtools, const CardShot& shot, std::string_view work,
               SyncedFolder& folder, std::span<const std::string_view> sessions)
        : devtools_(devtools), shot_(shot), work_(work), folder_(folder) {
        for (const std::string_view session : sessions)
            pages_.push_back({.session = session});
    }

    // Runs the pages until every frame is taken; gives the card page's measure and frame count.
    std::expected<std::pair<CardMeasure, uint32_t>, std::string> run() {
        TAV_TRY(send(pages_.front(), PageStep::sizing_thin));
        auto busy = [](const ShotPage& page) { return page.waiting != 0; };
        while (std::ranges::any_of(pages_, busy)) {
            const DevToolsReply reply = TAV_TRY(cdp_next_reply(devtools_));
            const auto page = std::ranges::find(pages_, reply.id, &ShotPage::waiting);
            if (page == pages_.end()) continue;
            page->waiting = 0;
            TAV_TRY(advance(*page, reply.message));
        }
        if (stopping_) return std::unexpected(std::string(card_render_stopped));
        return std::pair{*measure_, frame_count_};
    }

  private:
    std::expected<void, std::string> send(ShotPage& page, PageStep step) {
        page.step = step;
        json params;
        switch (step) {
            case PageStep::sizing_thin:
                params = device_metrics_params(shot_.css_width, 1, card_scale(shot_.animate));
                break;
            case PageStep::emptying:
                params = {{"url", "about:blank"}};
                break;
            case PageStep::finding_frame:
                params = json::object();
                break;
            case PageStep::filling:
                params = {{"frameId", frame_id_}, {"html", shot_.document}};
                break;
            case PageStep::measuring:
                params = evaluate_params(measure_script(), true);
                break;
            case PageStep::sizing:
                params = device_metrics_params(shot_.css_width, measure_->height,
                                               card_scale(shot_.animate));
                break;
            case PageStep::seeking:
                params = evaluate_params(seek_expression(card_frame_time(page.frame, frame_count_)),
                                         false);
                break;
            case PageStep::shooting:
                params = {{"format", "png"}, {"optimizeForSpeed", true}};
                break;
        }
        page.waiting = TAV_TRY(cdp_send_to(
            devtools_, {{"method", method(step)}, {"params", std::move(params)}}, page.session));
        return {};
    }

    static std::string_view method(PageStep step) {
        switch (step) {
            case PageStep::sizing_thin:
            case PageStep::sizing:
                return "Emulation.setDeviceMetricsOverride";
            case PageStep::emptying:
                return "Page.navigate";
            case PageStep::finding_frame:
                return "Page.getFrameTree";
            case PageStep::filling:
                return "Page.setDocumentContent";
            case PageStep::measuring:
            case PageStep::seeking:
                return "Runtime.evaluate";
            case PageStep::shooting:
                return "Page.captureScreenshot";
        }
        return {};
    }

    std::expected<void, std::string> advance(ShotPage& page, const json& reply) {
        const json result = TAV_TRY(reply_result(reply, method(page.step)));
        // A frame that comes after the stop was asked is dropped: stops fall between frames.
        stopping_ = stopping_ || shot_.stop.stop_requested();
        switch (page.step) {
            case PageStep::sizing_thin:
                return next_step(page, PageStep::emptying);
            case PageStep::emptying:
                return next_step(page, PageStep::finding_frame);
            case PageStep::finding_frame: {
                const std::string* frame =
                    text_at(result, json::json_pointer("/frameTree/frame/id"));
                if (frame == nullptr) return std::unexpected(std::string("No frame"));
                frame_id_ = *frame;
                return next_step(page, PageStep::filling);
            }
            case PageStep::filling:
                return next_step(page, PageStep::measuring);
            case PageStep::measuring: {
                const json value = TAV_TRY(evaluated_value(result));
                if (!measure_) measured(read_card_measure(value));
                return next_step(page, PageStep::sizing);
            }
            case PageStep::sizing:
                if (&page == &pages_.front()) TAV_TRY(start_other_pages());
                return seek_next(page);
            case PageStep::seeking:
                TAV_TRY(evaluated_value(result));
                return next_step(page, PageStep::shooting);
            case PageStep::shooting: {
                if (stopping_) return {};
                const std::string* data = text_at(result, json::json_pointer("/data"));
                if (data == nullptr) return std::unexpected(std::string("No picture"));
                TAV_TRY(base64_decode(*data, png_));
                TAV_TRY(
                    folder_.write(card_frame_path(work_, page.frame).filename().native(), png_));
                ++taken_;
                set_card_progress(shot_.key, taken_, frame_count_);
                if (shot_.frame_taken) shot_.frame_taken(taken_, frame_count_);
                return seek_next(page);
            }
        }
        return {};
    }

    // A stopped render sends nothing more: the commands in flight end it.
    std::expected<void, std::string> next_step(ShotPage& page, PageStep step) {
        if (stopping_) return {};
        return send(page, step);
    }

    void measured(CardMeasure measure) {
        measure_ = measure;
        frame_count_ = card_frame_count(shot_.animate, measure.secs);
        set_card_progress(shot_.key, 0, frame_count_);
        // The count is told before the first frame: the pages still have to be laid out.
        if (shot_.frame_taken) shot_.frame_taken(0, frame_count_);
    }

    std::expected<void, std::string> start_other_pages() {
        const std::size_t used = std::min<std::size_t>(pages_.size(), frame_count_);
        pages_.resize(used);
        for (std::size_t i = 1; i < used; ++i)
            TAV_TRY(next_step(pages_[i], PageStep::sizing_thin));
        return {};
    }

    std::expected<void, std::string> seek_next(ShotPage& page) {
        if (next_frame_ == frame_count_) return {};
        page.frame = next_frame_++;
        return next_step(page, PageStep::seeking);
    }

    DevToolsConnection& devtools_;
    const CardShot& shot_;
    std::string_view work_;
    SyncedFolder& folder_;
    std::vector<ShotPage> pages_;
    std::string frame_id_;  // the frame of the page whose tree came last, for its document
    std::optional<CardMeasure> measure_;  // the card page's
    uint32_t frame_count_ = 0;
    uint32_t next_frame_ = 0;
    uint32_t taken_ = 0;
    bool stopping_ = false;
    std::string png_;  // every frame decodes into it
};

}  // namespace

std::expected<Baked, std::string> capture_card(BrowserSession& browser, const CardShot& shot) {
    const std::vector<std::string_view> pages = TAV_TRY(shot_pages(browser, shot));
    const std::string work = card_work_source(shot.key);
    const fs::path work_dir = card_dir(work);
    std::error_code error;
    fs::remove_all(work_dir, error);
    if (fs::create_directories(work_dir, error); error) {
        return std::unexpected(
            fmt::format("Couldn't make the folder {}: {}.", work_dir.string(), error.message()));
    }
    // Every file is synced before the folder is renamed, so the finished folder holds no frame
    // cut short by a crash.
    SyncedFolder folder(work_dir);
    const auto [measure, frame_count] =
        TAV_TRY(FrameTaker(browser.devtools, shot, work, folder, pages).run());

    const bool animated = frame_count > 1;
    const Baked baked{
        .w = static_cast<float>(shot.css_width),
        .h = static_cast<float>(measure.height),
        .px = gfx::read_png_size(card_frame_path(work, 0))
                  .value_or(std::array{shot.css_width, measure.height}),
        .frames = animated ? frame_count : 0,
        .fps = static_cast<float>(card_fps),
        .secs = animated ? measure.secs : 0.0f,
    };
    TAV_TRY(folder.write("meta.json", write_baked_json(baked)));
    TAV_TRY(folder.finish());

    const fs::path finished = card_dir(shot.key);
    fs::remove_all(finished, error);
    if (fs::rename(work_dir, finished, error); error) {
        return std::unexpected(fmt::format("Couldn't move {} to {}: {}.", work_dir.string(),
                                           finished.string(), error.message()));
    }
    // The rename is what makes the card exist: keep it across a crash. A failure here costs at
    // most a render again after one.
    (void)sync_folder(finished.parent_path());
    return baked;
}

}  // namespace tav
