#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "base/geometry.h"
#include "gfx/mesh.h"
#include "model/enums.h"
#include "model/project.h"
#include "render/board_viewport.h"
#include "render/fonts/font_context.h"

namespace tav {

// Where the board view's items and their handles lie on the screen, and which item a point hits.
// Screen positions are window points; sizes come from `element_size` in the thread's context.

// The view of `rect` at `centre` and `zoom` for the project's shape.
BoardViewport make_board_viewport(gfx::Rect rect, Vec2 centre, float zoom, Shape shape);

// The selected item's box grown by 4 points on every side and turned with the item, with its
// handles: the scale handle on the bottom-right corner, the rotation handle 28 points above the
// middle of the top edge, turned with the box.
struct RotatedBounds {
    Vec2 top_left;
    Vec2 top_right;
    Vec2 bottom_right;
    Vec2 bottom_left;
    Vec2 scale_handle;
    Vec2 rotate_handle;
};

inline constexpr float bounds_margin = 4.0f;        // points
inline constexpr float rotate_handle_lift = 28.0f;  // points above the grown top edge

// None when `index` names no item.
std::optional<RotatedBounds> rotated_bounds(std::span<const Element> elements, std::size_t index,
                                            FontContext& fonts, const BoardViewport& view);

// The item's anchor on the screen: its point of the unturned box, turned with the item.
Vec2 anchor_on_screen(const Element& element, Size size, const BoardViewport& view);

// The anchor's handle lies beyond the anchor, away from the item's screen centre (straight below
// it, turned with the item, while the anchor sits at the centre): `anchor_handle_gap` points from
// the anchor and at least `anchor_handle_clearance` points outside the item's grown, turned box,
// so that a press on it never lands on the item, however small or large the item shows.
inline constexpr float anchor_handle_gap = 34.0f;        // points
inline constexpr float anchor_handle_clearance = 16.0f;  // points

Vec2 anchor_handle(const Element& element, Size size, const BoardViewport& view);

// Points around an item's box that still hit it.
inline constexpr float hit_tolerance = 6.0f;

// The topmost item (the latest in play order) whose turned box, grown by `hit_tolerance`, holds
// the screen point `q`; none when no item does.
std::optional<std::size_t> hit_item(std::span<const Element> elements, FontContext& fonts,
                                    const BoardViewport& view, Vec2 q);

}  // namespace tav
