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

// How many colour channels (R, G, B) of some frames differ by each amount.
struct Differences {
    std::array<uint64_t, 256> counts{};

    double mean() const {
        double sum = 0.0;
        uint64_t count = 0;
        for (std::size_t d = 0; d < counts.size(); ++d) {
            sum += static_cast<double>(counts[d]) * static_cast<double>(d);
            count += counts[d];
        }
        return count == 0 ? 0.0 : sum / static_cast<double>(count);
    }

    // The least difference that `share` of all channels stay within.
    uint32_t within(double share) const {
        uint64_t count = 0;
        for (const uint64_t n : counts)
            count += n;
        uint64_t seen = 0;
        for (std::size_t d = 0; d < counts.size(); ++d) {
            seen += counts[d];
            if (static_cast<double>(seen) >= share * static_cast<double>(count))
                return static_cast<uint32_t>(d);
        }
        return 255;
    }
};

struct SettledComparison {
    uint32_t frames = 0;
    uint32_t layered = 0;      // frames that started from the settled layer
    uint32_t drifted = 0;      // frames that took the drift layer
    uint32_t travelled = 0;    // frames that took the travel layer
    uint32_t kept_others = 0;  // frames after which the renderer kept a layer they didn't take
    // The first frame, not from a resampled layer, that differs.
    std::optional<uint32_t> first_difference;
    Differences drift;   // the drift layer's frames
    Differences travel;  // the travel layer's frames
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
    ExportFrameDrawer layered_drawer(layered);
    ExportFrameDrawer whole_drawer(whole);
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
        const OffscreenRenderer& renderer = layered.renderer;
        const FrameLayer took = renderer.frame_layer;
        if ((renderer.settled && took != FrameLayer::settled) ||
            (renderer.drifting && took != FrameLayer::drift) ||
            (renderer.travelling && took != FrameLayer::travel)) {
            ++compared.kept_others;
        }
        Differences* resampled = nullptr;
        switch (took) {
            case FrameLayer::settled:
                ++compared.layered;
                break;
            case FrameLayer::drift:
                ++compared.drifted;
                resampled = &compared.drift;
                break;
            case FrameLayer::travel:
                ++compared.travelled;
                resampled = &compared.travel;
                break;
            case FrameLayer::none:
                break;
        }
        if (resampled == nullptr) {
            if (a != b && !compared.first_difference) compared.first_difference = u;
            continue;
        }
        for (std::size_t i = 0; i < bytes; ++i) {
            if (i % 4 != 3) ++resampled->counts[static_cast<std::size_t>(std::abs(a[i] - b[i]))];
        }
    }
    return compared;
}

}  // namespace tav::test
