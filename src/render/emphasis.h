#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/geometry.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "model/enums.h"
#include "model/project.h"
#include "render/item_pose.h"

namespace tav {

// Once an item is on the board, `t` seconds after its entrance completed: a drawn item (not a
// text) swells once and settles within 0.4 s, and Pulse beats, Wiggle rocks and Float bobs for as
// long as it stays. A negative (or NaN) `t` is a still picture: nothing moves.
void apply_settle_and_emphasis(ItemTransform& transform, const ItemGeometry& item,
                               const Element& element, Reveal reveal, float t, Motion motion);

// Seconds after its entrance from which the settle and the emphasis leave the item as it is for
// good; none for an emphasis that keeps moving (Pulse, Wiggle, Float).
std::optional<float> emphasis_still_after(const Element& element, Reveal reveal);

// The highlight bar behind an item whose unturned box is `box`: 8 board units wider than it on
// each side and 2 taller, grown in from the left over 0.5 s, complete in a still picture.
// `pixels_per_unit` is painter units per board unit, `alpha` the item's.
void paint_highlight(gfx::Painter& painter, gfx::Rect box, float pixels_per_unit, float t,
                     float alpha);

// Room for the points of the longest mark (the circle).
inline constexpr std::size_t max_mark_points = 61;
using MarkPoints = std::array<Vec2, max_mark_points>;

// The points of the Underline or Circle mark around `box` drawn in so far at `t` (over 0.7 s;
// complete in a still picture), written into `points`; empty for other emphases and before the
// mark starts.
std::span<const Vec2> mark_points(Emphasis emphasis, gfx::Rect box, float pixels_per_unit, float t,
                                  MarkPoints& points);

// Paints the Underline or Circle mark as one pen stroke in the mark colour at the item's
// `alpha`, wobbling with the frame's `boil_frame` seeded by the item's `id`.
void paint_mark(gfx::Painter& painter, Emphasis emphasis, gfx::Rect box, float pixels_per_unit,
                float t, float alpha, std::optional<uint32_t> boil_frame, uint64_t id);

}  // namespace tav
