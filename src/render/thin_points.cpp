/*
 * Thins a line in two steps: it marks the points to keep by splitting spans at their farthest
 * point, then moves the marked ones to the front. A list of open spans takes the place of
 * recursion, so a long stroke cannot exhaust the stack.
 */
#include "render/thin_points.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "base/vec2_ops.h"

namespace tav {
namespace {

// Distance from `p` to the segment a..b.
float distance_to_segment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len_sq = dot(ab, ab);
    // A line that ends where it began has no length; the distance is then taken to that point.
    const float t = len_sq > 0.0f ? std::clamp(dot(p - a, ab) / len_sq, 0.0f, 1.0f) : 0.0f;
    return length(p - (a + ab * t));
}

struct ThinScratch {
    std::vector<uint8_t> keep;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
};

}  // namespace

void thin_points(std::vector<Vec2>& points, float tolerance) {
    const std::size_t n = points.size();
    // Written as a negation so that a NaN tolerance also leaves the line alone.
    if (!(tolerance > 0.0f) || n < 3) return;
    // Per thread, as the pen's buffers: fresh ones per stroke slow painting by a third (bench/pen).
    thread_local ThinScratch scratch;
    std::vector<uint8_t>& keep = scratch.keep;
    // Wipes the marks of the previous call on this thread.
    keep.assign(n, 0);
    keep.front() = 1;
    keep.back() = 1;
    auto& spans = scratch.spans;
    spans.assign(1, {0, n - 1});
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        float farthest = 0.0f;
        std::size_t at = first;
        for (std::size_t k = first + 1; k < last; ++k) {
            const float d = distance_to_segment(points[k], points[first], points[last]);
            if (d > farthest) {
                farthest = d;
                at = k;
            }
        }
        // `at` lies strictly inside the span here, so both halves are shorter and the loop ends.
        // For {0, 0}, {5, 1}, {10, 0} the distance is 1: the middle point stays at tolerance 0.5
        // and goes at 1.
        if (farthest > tolerance) {
            keep[at] = 1;
            spans.emplace_back(first, at);
            spans.emplace_back(at, last);
        }
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // `kept` never passes k, so no unread point is overwritten.
        if (keep[k]) points[kept++] = points[k];
    }
    points.resize(kept);
}

}  // namespace tav
