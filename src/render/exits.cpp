#include "render/exits.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "base/vec2_ops.h"
#include "model/easing.h"
#include "render/anchor.h"
#include "render/item_box.h"
#include "render/motion_table.h"

namespace tav {
namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float min_shrink = 0.01f;
// The wind-up pulls back over this first share of the exit.
constexpr float wind_up_share = 0.3f;
// Erase grows the item's box by this many painter units on every side.
constexpr float erase_margin = 6.0f;

// The angle of a slide (radians, 0 to the right, clockwise on the screen), none for the exits
// that do not slide that way.
std::optional<float> slide_angle(Exit exit, float exit_angle) {
    switch (exit) {
        case Exit::SlideOut:
            return pi;
        case Exit::SlideOutRight:
            return 0.0f;
        case Exit::SlideOutUp:
            return 3.0f * pi / 2.0f;
        case Exit::SlideOutDown:
            return pi / 2.0f;
        case Exit::SlideOutUpLeft:
            return 5.0f * pi / 4.0f;
        case Exit::SlideOutUpRight:
            return 7.0f * pi / 4.0f;
        case Exit::SlideOutDownLeft:
            return 3.0f * pi / 4.0f;
        case Exit::SlideOutDownRight:
            return pi / 4.0f;
        case Exit::SlideOutAngle:
            return exit_angle * radians_per_degree;
        case Exit::Stay:
        case Exit::FadeOut:
        case Exit::ShrinkOut:
        case Exit::TowardAnchor:
        case Exit::Erase:
            return std::nullopt;
    }
    return std::nullopt;
}

// Moves the item along `direction` far enough to leave the view at u = 1.
void slide(ItemPose& pose, const ItemGeometry& item, Vec2 direction, float u, Motion motion) {
    const float reach =
        std::hypot(item.view.width(), item.view.height()) + std::hypot(item.size.w, item.size.h);
    const float k = u * u * u + std::sin(-pi * std::fmin(u / wind_up_share, 1.0f)) *
                                    motion_feel(motion).wind_up;
    pose.transform.centre = pose.transform.centre + direction * (reach * k);
}

// Clips the item away from the side opposite its anchor (from the left when it has none).
gfx::Rect erased(const ItemTransform& transform, Size size, Vec2 anchor, float u) {
    const gfx::Rect b = turned_bounds(transform.centre, size, transform.rotation, erase_margin);
    const float v = smooth(u);
    gfx::Rect kept = b;
    switch (anchor_side(anchor).value_or(WipeEdge::Right)) {
        case WipeEdge::Right:
            kept.min.x = b.min.x + v * b.width();
            break;
        case WipeEdge::Left:
            kept.max.x = b.max.x - v * b.width();
            break;
        case WipeEdge::Bottom:
            kept.min.y = b.min.y + v * b.height();
            break;
        case WipeEdge::Top:
            kept.max.y = b.max.y - v * b.height();
            break;
    }
    return kept;
}

gfx::Rect intersection(const gfx::Rect& a, const gfx::Rect& b) {
    return {{std::fmax(a.min.x, b.min.x), std::fmax(a.min.y, b.min.y)},
            {std::fmin(a.max.x, b.max.x), std::fmin(a.max.y, b.max.y)}};
}

}  // namespace

void apply_exit(ItemPose& pose, const ItemGeometry& item, const Element& element, float e,
                Motion motion) {
    if (!(e > 0.0f)) return;
    const float u = std::fmin(e, 1.0f);
    ItemTransform& t = pose.transform;
    if (const std::optional<float> angle = slide_angle(element.exit, element.exit_angle)) {
        slide(pose, item, {std::cos(*angle), std::sin(*angle)}, u, motion);
        return;
    }
    switch (element.exit) {
        case Exit::FadeOut:
            t.alpha *= 1.0f - smooth(u);
            break;
        case Exit::ShrinkOut:
            t.scale *= std::fmax(1.0f - u * u * u, min_shrink);
            break;
        case Exit::TowardAnchor: {
            // Turned with the item as it is now, a wiggle included.
            const Vec2 d = anchor_direction(element.anchor, t.rotation).value_or(Vec2{0, 1});
            slide(pose, item, d, u, motion);
            break;
        }
        case Exit::Erase: {
            const gfx::Rect kept = erased(t, item.size, element.anchor, u);
            pose.clip = pose.clip ? intersection(*pose.clip, kept) : kept;
            break;
        }
        case Exit::Stay:
        case Exit::SlideOut:
        case Exit::SlideOutRight:
        case Exit::SlideOutUp:
        case Exit::SlideOutDown:
        case Exit::SlideOutUpLeft:
        case Exit::SlideOutUpRight:
        case Exit::SlideOutDownLeft:
        case Exit::SlideOutDownRight:
        case Exit::SlideOutAngle:  // slid above
            break;
    }
}

}  // namespace tav
