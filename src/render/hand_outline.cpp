/*
 * Carries points of the drawn hand to the board and samples ellipses on the way. `hand_frame` sets
 * up the turn, scale, mirror and origin; the other functions send each point through that one
 * mapping, so outlines and single points agree.
 */
#include "render/hand_outline.h"

#include <cmath>

#include "base/vec2_ops.h"

namespace tav {
namespace {

// A 32nd of a turn, as the 32-bit float product the outline's angles are made of.
constexpr float step_share = 0.03125f;
constexpr float full_turn = 6.2831855f;

}  // namespace

HandFrame hand_frame(Vec2 origin, float sway, float scale, bool mirrored) {
    constexpr Vec2 rest{0.52f, 0.85f};
    // (0.52, 0.85) is about 0.996 long, so it is first stretched to about (0.522, 0.853);
    // otherwise the hand would be drawn slightly too small.
    const Vec2 u = turned(rest / length(rest), sway);
    return {
        .axis_u = u, .scale = scale, .axis_v = {-u.y, u.x}, .mirrored = mirrored, .origin = origin};
}

Vec2 hand_point_to_board(const HandFrame& frame, Vec2 p) {
    const Vec2 u = frame.axis_u;
    const Vec2 v = frame.axis_v;
    const float mirror = frame.mirrored ? -1.0f : 1.0f;
    return {frame.origin.x + mirror * frame.scale * (p.x * u.x + p.y * v.x),
            frame.origin.y + frame.scale * (p.x * u.y + p.y * v.y)};
}

std::vector<Vec2> hand_outline(const HandFrame& frame, Vec2 centre, Vec2 radii, int32_t first,
                               int32_t end) {
    std::vector<Vec2> points;
    if (first >= end) return points;
    // Widened before subtracting, as the distance between two 32-bit steps may not fit in 32 bits.
    points.reserve(static_cast<std::size_t>(static_cast<int64_t>(end) - first));
    for (int64_t k = first; k < end; ++k) {
        // Step 8 gives 8 × 0.03125 = a quarter turn, the point at centre.y + radii.y.
        const float angle = static_cast<float>(k) * step_share * full_turn;
        points.push_back(hand_point_to_board(
            frame, {centre.x + radii.x * std::cos(angle), centre.y + radii.y * std::sin(angle)}));
    }
    return points;
}

std::vector<Vec2> hand_points_to_board(const HandFrame& frame, std::span<const Vec2> points) {
    std::vector<Vec2> board;
    board.reserve(points.size());
    for (Vec2 p : points)
        board.push_back(hand_point_to_board(frame, p));
    return board;
}

}  // namespace tav
