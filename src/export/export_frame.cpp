#include "export/export_frame.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "export/export_settings.h"
#include "export/motion_blur.h"
#include "render/element_size.h"

namespace tav {

namespace {

// The video's frame interval, over which the blur is measured and sampled.
constexpr float shutter_frame_secs = 1.0f / video_fps;

}  // namespace

ExportFrameDrawer::ExportFrameDrawer(OffscreenOutput& output)
    : output_(output), plan_(plan_camera(output.project, item_measure(*output.renderer.fonts))) {
    output.renderer.use_drift_layer = true;
}

void ExportFrameDrawer::draw(float t, std::span<uint8_t> pixels) {
    OffscreenRenderer& renderer = output_.renderer;
    const Project& project = output_.project;
    // The boards a quarter of a video frame either side of t.
    const float quarter = shutter_frame_secs * 0.5f * 0.5f;
    camera_at(project, plan_, std::fmax(t - quarter, 0.0f), before_);
    camera_at(project, plan_, t + quarter, after_);
    const std::optional<BlurPlan> blur =
        blur_plan(frame_motion(project, before_, after_, renderer.frame_width), shutter_frame_secs);
    if (!blur) {
        draw_offscreen_frame_into(renderer, project, t, pixels);
        return;
    }
    // Each band draws every sample in turn into the frame's own rows and sums it while the rows
    // and their sums are still in that processor's cache. Only the columns some sample wrote are
    // summed, row by row (drawn_), as the rest stays the base in every sample; once the last is
    // summed those columns take the average. Samples are left unfinished: the average is finished
    // once, row by row, so that the finishing reads what the average wrote from the nearest cache.
    times_.clear();
    for (uint32_t k = 0; k < blur->samples; ++k)
        times_.push_back(blur_sample_time(*blur, t, k));
    sums_.resize(pixels.size());
    drawn_.resize(renderer.frame_height);
    const std::size_t stride = std::size_t{renderer.frame_width} * 4;
    const uint32_t last = blur->samples - 1;
    auto add = [&](std::span<uint8_t> rows, uint32_t first_row, uint32_t k,
                   std::span<const WrittenColumns> written) {
        const std::span<WrittenColumns> drawn =
            std::span(drawn_).subspan(first_row, written.size());
        if (k == 0) std::ranges::fill(drawn, WrittenColumns{});
        for (std::size_t r = 0; r < written.size(); ++r) {
            const std::size_t at = (first_row + r) * stride;
            // What every sample's drawing started from.
            const std::span<const uint8_t> base = renderer.base.subspan(at, stride);
            add_blur_sample(rows.subspan(r * stride, stride), base, blur->samples, written[r],
                            drawn[r], std::span(sums_).subspan(at, stride));
        }
        if (k != last) return;
        for (std::size_t r = 0; r < written.size(); ++r) {
            const std::span<uint8_t> row = rows.subspan(r * stride, stride);
            const std::span<const uint16_t> sums =
                std::span(sums_).subspan((first_row + r) * stride, stride);
            for_each_written_run(drawn.subspan(r, 1), stride,
                                 [&](std::size_t at, std::size_t bytes) {
                                     average_blur_samples(sums.subspan(at, bytes), blur->samples,
                                                          row.subspan(at, bytes));
                                 });
            finish_offscreen_rows(renderer, row, first_row + static_cast<uint32_t>(r));
        }
    };
    draw_offscreen_samples(renderer, project, times_, pixels, add);
}

}  // namespace tav
