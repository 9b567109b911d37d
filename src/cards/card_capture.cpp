#include "cards/card_capture_p.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include <fmt/core.h>

#include "base/try.h"
#include "cards/base64.h"
#include "cards/card_document.h"
#include "cards/card_render_plan_p.h"
#include "cards/card_renderer.h"
#include "gfx/png.h"
#include "platform/atomic_file.h"
#include "platform/file_io.h"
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

std::expected<void, std::string> set_viewport(DevToolsConnection& page, uint32_t width,
                                              uint32_t height, bool animate) {
    TAV_TRY(cdp_call(page, "Emulation.setDeviceMetricsOverride",
                     device_metrics_params(width, height, card_scale(animate)), true));
    return {};
}

// Empties the page and puts the document into its frame.
std::expected<void, std::string> load_document(DevToolsConnection& page,
                                               std::string_view document) {
    TAV_TRY(cdp_call(page, "Page.navigate", {{"url", "about:blank"}}, true));
    const json tree = TAV_TRY(cdp_call(page, "Page.getFrameTree", json::object(), true));
    const std::string* frame = text_at(tree, json::json_pointer("/frameTree/frame/id"));
    if (frame == nullptr) return std::unexpected(std::string("No frame"));
    TAV_TRY(
        cdp_call(page, "Page.setDocumentContent", {{"frameId", *frame}, {"html", document}}, true));
    return {};
}

// Seeks the page to the frame's time and writes its screenshot as the frame's file, whole and
// synced, so the folder renamed into place later holds no frame cut short by a crash. `png` is the
// buffer every frame of the render decodes into.
std::expected<void, std::string> take_frame(DevToolsConnection& page, std::string_view work,
                                            uint32_t frame, uint32_t frame_count,
                                            std::string& png) {
    TAV_TRY(cdp_evaluate(page, seek_expression(card_frame_time(frame, frame_count)), false));
    const json shot = TAV_TRY(cdp_call(page, "Page.captureScreenshot",
                                       {{"format", "png"}, {"optimizeForSpeed", true}}, true));
    const std::string* data = text_at(shot, json::json_pointer("/data"));
    if (data == nullptr) return std::unexpected(std::string("No picture"));
    TAV_TRY(base64_decode(*data, png));
    return write_file_atomic(card_frame_path(work, frame), png);
}

}  // namespace

std::expected<Baked, std::string> capture_card(DevToolsConnection& page, const CardShot& shot) {
    TAV_TRY(set_viewport(page, shot.css_width, 1, shot.animate));
    TAV_TRY(load_document(page, shot.document));
    const CardMeasure measure =
        read_card_measure(TAV_TRY(cdp_evaluate(page, measure_script(), true)));
    TAV_TRY(set_viewport(page, shot.css_width, measure.height, shot.animate));
    const uint32_t frame_count = card_frame_count(shot.animate, measure.secs);

    const std::string work = card_work_source(shot.key);
    const fs::path work_dir = card_dir(work);
    std::error_code error;
    fs::remove_all(work_dir, error);
    if (fs::create_directories(work_dir, error); error) {
        return std::unexpected(
            fmt::format("Couldn't make the folder {}: {}.", work_dir.string(), error.message()));
    }
    std::string png;
    set_card_progress(shot.key, 0, frame_count);
    for (uint32_t frame = 0; frame < frame_count; ++frame) {
        if (shot.stop.stop_requested()) return std::unexpected(std::string(card_render_stopped));
        TAV_TRY(take_frame(page, work, frame, frame_count, png));
        set_card_progress(shot.key, frame + 1, frame_count);
        if (shot.frame_taken) shot.frame_taken(frame + 1, frame_count);
    }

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
    TAV_TRY(write_file_atomic(work_dir / "meta.json", write_baked_json(baked)));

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
