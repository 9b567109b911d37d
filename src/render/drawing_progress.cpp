/*
 * Finds where the pen stands on a stroke list's timeline and interpolates points from that.
 * locate_pen takes its share of the total time and spends it on pauses and draws in stroke order.
 * The fraction it returns feeds pen_in_travel between strokes or partial_stroke_end within one.
 */
#include "render/drawing_progress.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/vec2_ops.h"
#include "model/easing.h"

namespace tav {
namespace {

constexpr float hop_share = 0.18f;
constexpr float min_segment_cost = 0.0001f;

}  // namespace

PenPosition locate_pen(const StrokeTiming& timing, float progress) {
    const std::size_t strokes =
        std::min({timing.pauses.size(), timing.draws.size(), timing.costs.size()});
    if (progress >= 1.0f || strokes == 0) return {};
    // fmax turns a NaN progress into 0: not started.
    float r = std::fmax(std::fmax(progress, 0.0f) * timing.total, 0.0f);
    for (std::size_t i = 0; i < strokes; ++i) {
        const float pause = timing.pauses[i];
        // The strict test passes over a zero pause, so the division never meets zero.
        if (pause > r) return {PenState::Travel, i, 0, r / pause};
        r -= pause;
        const float draw = timing.draws[i];
        if (draw > r) {
            const std::vector<float>& costs = timing.costs[i];
            const float along = std::fmax(r - pen_rest, 0.0f);
            // The last point reached (costs ascend); 0 when none.
            const auto passed = std::upper_bound(costs.begin(), costs.end(), along) - costs.begin();
            std::size_t j = passed > 0 ? static_cast<std::size_t>(passed) - 1 : 0;
            // Holds j to the start of the last segment: with costs 0, 5, 9 and along 9, j drops
            // from 2 to 1 and u is 1.
            j = std::min(j, costs.size() < 2 ? 0 : costs.size() - 2);
            const float start = costs.empty() ? 0.0f : costs[j];
            const float next = j + 1 < costs.size() ? costs[j + 1] : 0.0f;
            const float u = clamp01((along - start) / std::fmax(next - start, min_segment_cost));
            return {PenState::Drawing, i, j, u};
        }
        r -= draw;
    }
    // Time left over after the last draw, as rounding can cause, counts as done.
    return {};
}

Vec2 pen_in_travel(Vec2 from, Vec2 to, float fraction, float hop_cap) {
    const float s = smooth(fraction);
    const float lift = std::fmin(hop_share * length(to - from), hop_cap);
    return from + (to - from) * s +
           Vec2{0.0f, std::sin(-std::numbers::pi_v<float> * fraction) * lift};
}

// Needs point + 1 to be a valid index.
Vec2 partial_stroke_end(const PenStroke& stroke, std::size_t point, float fraction) {
    return stroke[point] + (stroke[point + 1] - stroke[point]) * fraction;
}

}  // namespace tav
