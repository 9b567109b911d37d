#pragma once

// Frames drawn over the settled layer against frames with every item painted again; needs no test
// framework.
#include <array>
#include <cstdint>
#include <cstdlib>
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
    uint32_t drifted = 0;  // frames that started from the drift layer
    // The first frame, not from the drift layer, that differs.
    std::optional<uint32_t> first_difference;
    // How many colour channels (R, G, B) of the drift layer's frames differ by each amount.
    std::array<uint64_t, 256> differences{};

    double mean_difference() const {
        double sum = 0.0;
        uint64_t count = 0;
        for (std::size_t d = 0; d < differences.size(); ++d) {
            sum += static_cast<double>(differences[d]) * static_cast<double>(d);
            count += differences[d];
        }
        return count == 0 ? 0.0 : sum / static_cast<double>(count);
    }

    // The least difference that `share` of all channels stay within.
    uint32_t difference_within(double share) const {
        uint64_t count = 0;
        for (const uint64_t n : differences)
            count += n;
        uint64_t seen = 0;
        for (std::size_t d = 0; d < differences.size(); ++d) {
            seen += differences[d];
            if (static_cast<double>(seen) >= share * static_cast<double>(count))
                return static_cast<uint32_t>(d);
        }
        return 255;
    }
};

// Draws the frames of `project` at `fps` from frame `first` to frame `end` (every frame when not
// given) as an export does, on two renderers: one keeping the settled and drift layers, one
// painting every item in every frame.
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
        if (!r.drifting || r.base.data() != r.drifting->composed.data()) {
            if (a != b && !compared.first_difference) compared.first_difference = u;
            continue;
        }
        ++compared.drifted;
        for (std::size_t i = 0; i < bytes; ++i) {
            if (i % 4 != 3) ++compared.differences[static_cast<std::size_t>(std::abs(a[i] - b[i]))];
        }
    }
    return compared;
}

}  // namespace tav::test
