#include "app/board_geometry.h"

#include <cmath>

#include "base/vec2_ops.h"
#include "model/board_width.h"
#include "render/element_size.h"

namespace tav {

BoardViewport make_board_viewport(gfx::Rect rect, Vec2 centre, float zoom, Shape shape) {
    return {.rect = rect, .centre = centre, .zoom = zoom, .board_width = board_width(shape)};
}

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

Vec2 anchor_on_screen(const Element& element, Size size, const BoardViewport& view) {
    const float s = pixels_per_board_unit(view);
    const Vec2 offset{(element.anchor.x - 0.5f) * size.w * s,
                      (element.anchor.y - 0.5f) * size.h * s};
    return board_to_screen(view, element.pos) +
           turned(offset, element.rotation * radians_per_degree);
}

namespace {

// Below this many points from the centre the anchor counts as centred, with no direction of its
// own for the handle.
constexpr float centred_anchor = 1.0f;

}  // namespace

Vec2 anchor_handle(Vec2 centre, Vec2 anchor) {
    const Vec2 away = anchor - centre;
    const float distance = length(away);
    if (distance < centred_anchor) return anchor + Vec2{0.0f, anchor_handle_gap};
    return anchor + away * (anchor_handle_gap / distance);
}

Vec2 anchor_for_handle(Vec2 centre, Vec2 handle) {
    const Vec2 away = handle - centre;
    const float distance = length(away);
    if (distance <= anchor_handle_gap) return centre;
    return centre + away * ((distance - anchor_handle_gap) / distance);
}

std::optional<std::size_t> hit_item(std::span<const Element> elements, FontContext& fonts,
                                    const BoardViewport& view, Vec2 q) {
    const Vec2 point = screen_to_board(view, q);
    const float t = hit_tolerance / pixels_per_board_unit(view);
    for (std::size_t i = elements.size(); i-- > 0;) {
        const Element& element = elements[i];
        const Size size = element_size(fonts, element);
        Vec2 local = point - element.pos;
        if (element.rotation != 0.0f) local = turned(local, -element.rotation * radians_per_degree);
        if (std::fabs(local.x) <= size.w / 2.0f + t && std::fabs(local.y) <= size.h / 2.0f + t)
            return i;
    }
    return std::nullopt;
}

}  // namespace tav
