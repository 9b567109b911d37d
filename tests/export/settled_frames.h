#pragma once

// Frames drawn over the settled layer against frames with every item painted again; needs no test
// framework.
#include <cstdint>
#include <optional>
#include <vector>

#include "export/export_frame.h"
#include "export/offscreen_renderer.h"
#include "export/render_video.h"
#include "model/timing.h"

namespace tav::test {

struct SettledComparison {
    uint32_t frames = 0;
    uint32_t layered = 0;  // frames that started from the settled layer
    std::optional<uint32_t> first_difference;
};

// Draws the frames of `project` at `fps` from frame `first` to frame `end` (every frame when not
// given) as an export does, on two renderers: one keeping the settled layer, one painting every
// item in every frame.
inline SettledComparison compare_settled_frames(const Project& project, uint32_t quality, float fps,
                                                uint32_t first = 0,
                                                std::optional<uint32_t> end = {}) {
    OffscreenOutput layered = make_offscreen_renderer(project, quality, project.shape);
    OffscreenOutput whole = make_offscreen_renderer(project, quality, project.shape);
    whole.renderer.use_settled_layer = false;
    ExportFrameDrawer layered_drawer(layered, fps);
    ExportFrameDrawer whole_drawer(whole, fps);
    const std::size_t bytes =
        std::size_t{layered.renderer.frame_width} * layered.renderer.frame_height * 4;
    std::vector<uint8_t> a(bytes);
    std::vector<uint8_t> b(bytes);
    SettledComparison compared;
    const uint32_t last =
        end.value_or(export_frame_count(compute_total_secs(layered.project), fps));
    for (uint32_t u = first; u < last; ++u, ++compared.frames) {
        const float t = static_cast<float>(u) / fps;
        layered_drawer.draw(t, a);
        whole_drawer.draw(t, b);
        const OffscreenRenderer& r = layered.renderer;
        if (r.settled && r.base.data() == r.settled->pixels.data()) ++compared.layered;
        if (a != b && !compared.first_difference) compared.first_difference = u;
    }
    return compared;
}

}  // namespace tav::test
