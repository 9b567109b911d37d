#include "export/export_frame.h"

#include <cmath>
#include <optional>

#include "export/motion_blur.h"
#include "render/element_size.h"

namespace tav {

ExportFrameDrawer::ExportFrameDrawer(OffscreenOutput& output, float fps)
    : output_(output),
      frame_secs_(1.0f / fps),
      plan_(plan_camera(output.project, item_measure(*output.renderer.fonts))) {}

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
    sample_.resize(pixels.size());
    sums_.assign(pixels.size(), 0);
    for (uint32_t k = 0; k < blur->samples; ++k) {
        draw_offscreen_frame_into(renderer, project, blur_sample_time(*blur, t, k), sample_);
        add_blur_sample(sample_, sums_);
    }
    average_blur_samples(sums_, blur->samples, pixels);
}

}  // namespace tav
