/*
 * Makes one picture in a single pass on the calling thread: a prepared copy of the project feeds
 * an offscreen renderer, whose one frame goes to the picture writer. A step that reports an error
 * ends the run with its sentence, so the output folder is made only once a frame is drawn.
 */
#include "export/render_still.h"

#include <atomic>
#include <cmath>
#include <system_error>
#include <vector>

#include "base/try.h"
#include "export/export_preparation.h"
#include "export/offscreen_renderer.h"
#include "export/output_check.h"
#include "export/picture_file.h"

namespace tav {

std::expected<void, std::string> render_still(const Project& project, float time,
                                              const std::filesystem::path& out, uint32_t quality,
                                              Shape shape, ExportProgress& progress) {
    TAV_TRY(check_still_output(out));
    progress.total.store(1, std::memory_order_relaxed);
    progress.frame.store(0, std::memory_order_relaxed);
    const float t = std::isnan(time) ? 0.0f : std::fmax(time, 0.0f);
    fetch_engine_and_fonts(project);
    std::expected<Project, std::string> prepared =
        prepare_export_project(project, progress, t, shape);
    // Tested before the preparation's own error, so a run cancelled midway reports still_cancelled
    // and not the sentence preparation stopped with.
    if (progress.cancel.load(std::memory_order_relaxed))
        return std::unexpected(std::string(still_cancelled));
    if (!prepared) return std::unexpected(std::move(prepared.error()));
    OffscreenOutput output = make_offscreen_renderer(*prepared, quality, shape);
    // The cards the picture shows are rendered; no other is wanted.
    output.renderer.board.missing_cards = MissingCards::leave;
    // Needs the same t as the preparation, which rendered cards for that moment only.
    const std::vector<uint8_t> frame = draw_offscreen_frame(output.renderer, output.project, t);
    progress.frame.store(1, std::memory_order_relaxed);

    std::error_code ignored;  // writing the picture reports a folder that is not there
    std::filesystem::create_directories(out.parent_path(), ignored);
    const uint32_t width = output.renderer.frame_width;
    const uint32_t height = output.renderer.frame_height;
    // Widened before multiplying, so the product isn't taken in 32 bits; 1080 x 1920 needs
    // 8,294,400 bytes.
    if (frame.size() < std::size_t{width} * height * 4) {
        return std::unexpected(std::string("Couldn't make the picture."));
    }
    return save_picture(out, width, height, frame);
}

}  // namespace tav
