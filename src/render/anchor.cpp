/*
 * Works out where an item's anchor lies from its centre, as a direction or a side of the box, and
 * where the centre moves when effects scale or turn the item about that anchor. All three
 * functions are independent and measure the anchor from `anchor_centre`.
 */
#include "render/anchor.h"

#include <cmath>

#include "base/vec2_ops.h"

namespace tav {
namespace {

constexpr Vec2 anchor_centre{0.5f, 0.5f};
// Changes of scale and turn below these are noise, not effects.
constexpr float scale_noise = 0.0001f;
constexpr float turn_noise = 0.00001f;
constexpr float min_pivot_offset = 0.01f;

}  // namespace

std::optional<Vec2> anchor_direction(Vec2 anchor, float angle) {
    const Vec2 v = anchor - anchor_centre;
    const float distance = length(v);
    // A NaN anchor has no direction either.
    if (!(distance >= anchor_dead_zone)) return std::nullopt;
    // The dead zone test above has already ruled out a distance of zero, so this division is
    // sound.
    return turned(v / distance, angle);
}

std::optional<WipeEdge> anchor_side(Vec2 anchor) {
    const float dx = anchor.x - anchor_centre.x;
    const float dy = anchor.y - anchor_centre.y;
    if (std::fabs(dx) < anchor_dead_zone && std::fabs(dy) < anchor_dead_zone) return std::nullopt;
    if (std::fabs(dx) >= std::fabs(dy)) return dx >= 0.0f ? WipeEdge::Right : WipeEdge::Left;
    return dy < 0.0f ? WipeEdge::Top : WipeEdge::Bottom;
}

Vec2 pivoted_centre(const ItemTransform& transform, float own_rotation, Vec2 anchor, Size size) {
    const bool scaled = std::fabs(transform.scale - 1.0f) > scale_noise;
    const bool turned_more = std::fabs(transform.rotation - own_rotation) > turn_noise;
    const Vec2 offset{(anchor.x - anchor_centre.x) * size.w, (anchor.y - anchor_centre.y) * size.h};
    // Negated comparisons send a NaN offset here too, leaving the centre unchanged.
    if (!(scaled || turned_more) || !(length(offset) > min_pivot_offset)) return transform.centre;
    const Vec2 pivot = transform.centre + turned(offset, own_rotation);
    // Centre (100, 100), size 200 by 100, anchor (1, 0.5), no turn and scale 2: the pivot is (200,
    // 100) and the centre moves to (0, 100), so the right edge stays at 200.
    return pivot +
           turned(transform.centre - pivot, transform.rotation - own_rotation) * transform.scale;
}

}  // namespace tav
