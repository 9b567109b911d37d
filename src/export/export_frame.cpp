#include "export/export_frame.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "export/motion_blur.h"
#include "render/element_size.h"

namespace tav {

ExportFrameDrawer::ExportFrameDrawer(OffscreenOutput& output, float fps)
    : output_(output),
      frame_secs_(1.0f / fps),
      plan_(plan_camera(output.project, item_measure(*output.renderer.fonts))) {
    output.renderer.use_drift_layer = true;
}

void ExportFrameDrawer::draw(float t, std::span<uint8_t> pixels) {
    OffscreenRenderer& renderer = output_.renderer;
    const Project& project = output_.project;
    // The boards a quarter of a frame either side of t.
    const float quarter = frame_secs_ * 0.5f * 0.5f;
    camera_at(project, plan_, std::fmax(t - quarter, 0.0f), before_);
    camera_at(project, plan_, t + quarter, after_);
    const std::optional<BlurPlan> blur =
        blur_plan(frame_motion(project, before_, after_, renderer.frame_width), frame_secs_);
    if (!blur) {
        draw_offscreen_frame_into(renderer, project, t, pixels);
        return;
    }
    // Each band draws every sample in turn into the frame's own rows and sums it while the rows
    // and their sums are still in that processor's cache; the first sample starts the sums, each
    // later one adds only the columns it drew, and once the last is summed the rows take the
    // average. Samples are left unfinished: the average is finished once, row by row, so that the
    // finishing reads what the average wrote from the nearest cache.
    times_.clear();
    for (uint32_t k = 0; k < blur->samples; ++k)
        times_.push_back(blur_sample_time(*blur, t, k));
    sums_.resize(pixels.size());
    const std::size_t stride = std::size_t{renderer.frame_width} * 4;
    const uint32_t last = blur->samples - 1;
    auto add = [&](std::span<uint8_t> rows, uint32_t first_row, uint32_t k,
                   std::span<const WrittenColumns> written) {
        const std::size_t first_byte = first_row * stride;
        const std::span<uint16_t> sums = std::span(sums_).subspan(first_byte, rows.size());
        // What every sample's drawing started from.
        const std::span<const uint8_t> base = renderer.base.subspan(first_byte, rows.size());
        if (k == 0) {
            start_blur_sums(rows, base, blur->samples, sums);
        } else {
            for_each_written_run(written, stride, [&](std::size_t at, std::size_t bytes) {
                add_blur_difference(rows.subspan(at, bytes), base.subspan(at, bytes),
                                    sums.subspan(at, bytes));
            });
        }
        if (k != last) return;
        for (std::size_t at = 0; at < rows.size(); at += stride) {
            const std::span<uint8_t> row = rows.subspan(at, stride);
            average_blur_samples(sums.subspan(at, stride), blur->samples, row);
            finish_offscreen_rows(renderer, row, first_row + static_cast<uint32_t>(at / stride));
        }
    };
    draw_offscreen_samples(renderer, project, times_, pixels, add);
}

}  // namespace tav
