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

constexpr std::string_view evaluate_method = "Runtime.evaluate";
constexpr std::string_view screenshot_method = "Page.captureScreenshot";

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

// The same command to every page, side by side.
std::vector<DevToolsCommand> on_every_page(std::span<const std::string_view> pages,
                                           std::string_view method, const json& params) {
    std::vector<DevToolsCommand> commands;
    commands.reserve(pages.size());
    for (const std::string_view page : pages)
        commands.push_back({method, params, page});
    return commands;
}

// Sizes every page at the card's width and `height`.
std::expected<void, std::string> set_viewports(DevToolsConnection& devtools,
                                               std::span<const std::string_view> pages,
                                               uint32_t width, uint32_t height, bool animate) {
    TAV_TRY(cdp_call_all(devtools,
                         on_every_page(pages, "Emulation.setDeviceMetricsOverride",
                                       device_metrics_params(width, height, card_scale(animate)))));
    return {};
}

// Lays the document out on every page the same way: a page one pixel tall, emptied, given the
// document and left to measure it (which waits for its fonts and pictures), then sized to the card
// page's measure. Gives that measure.
std::expected<CardMeasure, std::string> load_documents(DevToolsConnection& devtools,
                                                       std::span<const std::string_view> pages,
                                                       const CardShot& shot) {
    TAV_TRY(set_viewports(devtools, pages, shot.css_width, 1, shot.animate));
    TAV_TRY(
        cdp_call_all(devtools, on_every_page(pages, "Page.navigate", {{"url", "about:blank"}})));
    const std::vector<json> trees =
        TAV_TRY(cdp_call_all(devtools, on_every_page(pages, "Page.getFrameTree", json::object())));
    std::vector<DevToolsCommand> setting;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string* frame = text_at(trees[i], json::json_pointer("/frameTree/frame/id"));
        if (frame == nullptr) return std::unexpected(std::string("No frame"));
        setting.push_back(
            {"Page.setDocumentContent", {{"frameId", *frame}, {"html", shot.document}}, pages[i]});
    }
    TAV_TRY(cdp_call_all(devtools, std::move(setting)));
    const std::vector<json> measured = TAV_TRY(cdp_call_all(
        devtools, on_every_page(pages, evaluate_method, evaluate_params(measure_script(), true))));
    std::optional<CardMeasure> measure;
    for (const json& result : measured) {
        const json value = TAV_TRY(evaluated_value(result));
        if (!measure) measure = read_card_measure(value);
    }
    TAV_TRY(set_viewports(devtools, pages, shot.css_width, measure->height, shot.animate));
    return *measure;
}

// A page's frame on its way: the seek, then the screenshot.
struct PageFrame {
    std::string_view page;
    uint64_t waiting = 0;  // the id of the command whose reply is awaited; 0 when idle
    bool seeking = false;
    uint32_t frame = 0;
};

// Takes every frame into the work folder on the pages side by side, each page given the next frame
// when it has finished one.
std::expected<void, std::string> take_frames(DevToolsConnection& devtools,
                                             std::span<const std::string_view> pages,
                                             const CardShot& shot, std::string_view work,
                                             SyncedFolder& folder, uint32_t frame_count) {
    std::vector<PageFrame> frames;
    for (std::size_t i = 0; i < std::min<std::size_t>(pages.size(), frame_count); ++i)
        frames.push_back({.page = pages[i]});
    uint32_t next = 0;
    uint32_t taken = 0;
    bool stopping = false;
    std::string png;  // every frame decodes into it
    auto seek_next = [&](PageFrame& page) -> std::expected<void, std::string> {
        stopping = stopping || shot.stop.stop_requested();
        if (stopping || next == frame_count) return {};
        page.frame = next++;
        page.seeking = true;
        page.waiting = TAV_TRY(cdp_send_to(
            devtools,
            {{"method", evaluate_method},
             {"params",
              evaluate_params(seek_expression(card_frame_time(page.frame, frame_count)), false)}},
            page.page));
        return {};
    };
    for (PageFrame& page : frames)
        TAV_TRY(seek_next(page));

    auto busy = [](const PageFrame& page) { return page.waiting != 0; };
    while (std::ranges::any_of(frames, busy)) {
        const DevToolsReply reply = TAV_TRY(cdp_next_reply(devtools));
        const auto page = std::ranges::find(frames, reply.id, &PageFrame::waiting);
        if (page == frames.end()) continue;
        page->waiting = 0;
        if (page->seeking) {
            const json result = TAV_TRY(reply_result(reply.message, evaluate_method));
            TAV_TRY(evaluated_value(result));
            if (stopping) continue;
            page->seeking = false;
            page->waiting =
                TAV_TRY(cdp_send_to(devtools,
                                    {{"method", screenshot_method},
                                     {"params", {{"format", "png"}, {"optimizeForSpeed", true}}}},
                                    page->page));
            continue;
        }
        const json result = TAV_TRY(reply_result(reply.message, screenshot_method));
        // A frame that comes after the stop was asked is dropped: stops fall between frames.
        stopping = stopping || shot.stop.stop_requested();
        if (stopping) continue;
        const std::string* data = text_at(result, json::json_pointer("/data"));
        if (data == nullptr) return std::unexpected(std::string("No picture"));
        TAV_TRY(base64_decode(*data, png));
        TAV_TRY(folder.write(card_frame_path(work, page->frame).filename().native(), png));
        ++taken;
        set_card_progress(shot.key, taken, frame_count);
        if (shot.frame_taken) shot.frame_taken(taken, frame_count);
        TAV_TRY(seek_next(*page));
    }
    if (stopping) return std::unexpected(std::string(card_render_stopped));
    return {};
}

}  // namespace

std::expected<Baked, std::string> capture_card(BrowserSession& browser, const CardShot& shot) {
    DevToolsConnection& devtools = browser.devtools;
    const std::vector<std::string_view> pages = TAV_TRY(shot_pages(browser, shot));
    const CardMeasure measure = TAV_TRY(load_documents(devtools, pages, shot));
    const uint32_t frame_count = card_frame_count(shot.animate, measure.secs);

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
    set_card_progress(shot.key, 0, frame_count);
    TAV_TRY(take_frames(devtools, pages, shot, work, folder, frame_count));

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
