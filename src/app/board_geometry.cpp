/*
 * Converts between an item's box, centred on its position in board units, and window points. Going
 * to the screen, offsets are built in the item's unturned frame, scaled, turned, and only then
 * added to the item's screen centre. Hit testing runs the other way, bringing the pointer into the
 * item's unturned frame. Margins and handle distances are in points, so they keep their size on
 * screen at any zoom.
 */
#include "app/board_geometry.h"

#include <cmath>
#include <limits>

#include "base/vec2_ops.h"
#include "model/board_width.h"
#include "render/element_size.h"

namespace tav {

BoardViewport make_board_viewport(gfx::Rect rect, Vec2 centre, float zoom, Shape shape) {
    return {.rect = rect, .centre = centre, .zoom = zoom, .board_width = board_width(shape)};
}

// The margin is added after scaling. A 200 × 100 item at 0.5 points per unit has half sizes 54 and
// 29, and its rotation handle starts 57 points above the centre before turning.
std::optional<RotatedBounds> rotated_bounds(std::span<const Element> elements, std::size_t index,
                                            FontContext& fonts, const BoardViewport& view) {
    if (index >= elements.size()) return std::nullopt;
    const Element& element = elements[index];
    const float s = pixels_per_board_unit(view);
    const Size size = element_size(fonts, element);
    const Vec2 c = board_to_screen(view, element.pos);
    const float half_w = size.w * s / 2.0f + bounds_margin;
    const float half_h = size.h * s / 2.0f + bounds_margin;
    // Offsets from the centre, turned about it when the item is turned.
    Vec2 corners[5] = {{-half_w, -half_h},
                       {half_w, -half_h},
                       {half_w, half_h},
                       {-half_w, half_h},
                       {0.0f, -half_h - rotate_handle_lift}};
    if (element.rotation != 0.0f) {
        const float a = element.rotation * radians_per_degree;
        for (Vec2& corner : corners)
            corner = turned(corner, a);
    }
    return RotatedBounds{.top_left = c + corners[0],
                         .top_right = c + corners[1],
                         .bottom_right = c + corners[2],
                         .bottom_left = c + corners[3],
                         .scale_handle = c + corners[2],
                         .rotate_handle = c + corners[4]};
}

namespace {

// The anchor's offset from the item's screen centre in the item's own unturned frame.
Vec2 anchor_offset(const Element& element, Size size, float s) {
    // The anchor is a fraction of the box, with 0.5 at the middle: x = 1 on a 200-unit width at
    // 0.5 points per unit lies 50 points right of the centre.
    return {(element.anchor.x - 0.5f) * size.w * s, (element.anchor.y - 0.5f) * size.h * s};
}

// Below this many points from the centre the anchor counts as centred, with no direction of its
// own for the handle.
constexpr float centred_anchor = 1.0f;

}  // namespace

Vec2 anchor_on_screen(const Element& element, Size size, const BoardViewport& view) {
    return board_to_screen(view, element.pos) +
           turned(anchor_offset(element, size, pixels_per_board_unit(view)),
                  element.rotation * radians_per_degree);
}

// The handle is placed along d, the unit direction from the centre through the anchor, and turned
// last. For a 200 × 100 item at 0.5 points per unit, an anchor at (1, 0.5) leaves the grown box
// after 20 points, so the 34-point gap wins; a centred anchor needs 25 + 20 = 45 points downwards,
// which exceeds the gap.
Vec2 anchor_handle(const Element& element, Size size, const BoardViewport& view) {
    const float s = pixels_per_board_unit(view);
    const Vec2 a = anchor_offset(element, size, s);
    const float distance = length(a);
    const Vec2 d = distance < centred_anchor ? Vec2{0.0f, 1.0f} : a / distance;
    // How far from the anchor along d the box grown by the clearance ends; an anchor already
    // beyond it gives a negative distance.
    const float grown = bounds_margin + anchor_handle_clearance;
    // `copysign` picks the side that lies ahead. A zero step never leaves along its axis, and
    // infinity lets the other axis decide; d has length 1, so both steps can't be zero.
    const auto leaving = [](float from, float step, float half) {
        if (step == 0.0f) return std::numeric_limits<float>::infinity();
        return (std::copysign(half, step) - from) / step;
    };
    // The nearer of the two exits is where the ray leaves the box.
    const float out = std::fmax(anchor_handle_gap,
                                std::fmin(leaving(a.x, d.x, std::fabs(size.w) * s / 2.0f + grown),
                                          leaving(a.y, d.y, std::fabs(size.h) * s / 2.0f + grown)));
    return board_to_screen(view, element.pos) +
           turned(a + d * out, element.rotation * radians_per_degree);
}

std::optional<std::size_t> hit_item(std::span<const Element> elements, FontContext& fonts,
                                    const BoardViewport& view, Vec2 q) {
    const Vec2 point = screen_to_board(view, q);
    // The tolerance is converted to board units because the test runs there: at 0.5 points per
    // unit, 6 points become 12 units.
    const float t = hit_tolerance / pixels_per_board_unit(view);
    // Testing before decrementing reaches index 0 and ends at once on an empty list, without using
    // a wrapped index.
    for (std::size_t i = elements.size(); i-- > 0;) {
        const Element& element = elements[i];
        const Size size = element_size(fonts, element);
        Vec2 local = point - element.pos;
        // Turning the point back by the item's angle lets the test below compare against an
        // upright box.
        if (element.rotation != 0.0f) local = turned(local, -element.rotation * radians_per_degree);
        if (std::fabs(local.x) <= size.w / 2.0f + t && std::fabs(local.y) <= size.h / 2.0f + t)
            return i;
    }
    return std::nullopt;
}

}  // namespace tav
