#include "render/stroke_timing.h"

#include <algorithm>
#include <cmath>

#include "base/vec2_ops.h"

namespace tav {
namespace {

constexpr float half_pi = 1.5707964f;
// Segments shorter than this have no direction, so the points at their ends do not turn.
constexpr float min_turn_segment = 0.0001f;
// Up to this many pen units for turning a right angle at each end of a segment...
constexpr float turn_cost = 9.0f;
// ...and at most this many right angles' worth per segment (a U-turn at both ends).
constexpr float max_turns = 1.5f;

// The angle between the segments into and out of point i; 0 at the ends of the stroke.
float turn_at(const PenStroke& stroke, std::size_t i) {
    if (i == 0 || i + 1 >= stroke.size()) return 0.0f;
    const Vec2 in = stroke[i] - stroke[i - 1];
    const Vec2 out = stroke[i + 1] - stroke[i];
    const float in_length = length(in);
    const float out_length = length(out);
    if (in_length < min_turn_segment || out_length < min_turn_segment) return 0.0f;
    const float cosine = dot(in / in_length, out / out_length);
    return std::acos(std::clamp(cosine, -1.0f, 1.0f));
}

}  // namespace

StrokeTiming time_strokes(std::span<const PenStroke> strokes) {
    StrokeTiming timing;
    timing.pauses.reserve(strokes.size());
    timing.costs.reserve(strokes.size());
    timing.draws.reserve(strokes.size());
    float sum = 0.0f;
    for (std::size_t k = 0; k < strokes.size(); ++k) {
        const PenStroke& stroke = strokes[k];
        float pause = 0.0f;
        if (k > 0 && !stroke.empty() && !strokes[k - 1].empty()) {
            pause = std::max(length(stroke.front() - strokes[k - 1].back()) / 3.0f, 8.0f);
        }
        std::vector<float>& costs = timing.costs.emplace_back();
        costs.reserve(std::max<std::size_t>(stroke.size(), 1));
        costs.push_back(0.0f);
        float turn_before = 0.0f;
        for (std::size_t j = 1; j < stroke.size(); ++j) {
            const float turn_after = turn_at(stroke, j);
            const float turns = std::min((turn_before + turn_after) * 0.5f / half_pi, max_turns);
            costs.push_back(costs.back() + length(stroke[j] - stroke[j - 1]) + turn_cost * turns);
            turn_before = turn_after;
        }
        const float draw = costs.back() + pen_rest;
        timing.pauses.push_back(pause);
        timing.draws.push_back(draw);
        sum += pause + draw;
    }
    timing.total = std::max(sum, 1.0f);
    return timing;
}

}  // namespace tav
