#pragma once

#include <cstdint>
#include <optional>

#include "base/geometry.h"
#include "gfx/painter.h"
#include "model/project.h"
#include "render/board_viewport.h"
#include "render/paint_context.h"

namespace tav {

// Paints one item into `painter` at one moment of its life and returns where the pen tip stands
// (painter units), at which the caller draws the hand; none when the hand has nothing to do.
//   p: reveal progress, 0 before the entrance starts, 1 and above once it is complete; NaN and
//      values not above 0 paint nothing.
//   e: exit progress, 0 until the exit starts; 1 and above: gone, nothing is painted.
//   t: seconds since the entrance completed; negative for a still picture, in which nothing moves
//      after the entrance and growing marks show complete.
//   hand: the hand with its pen is shown.
// The entrance (or, once on the board, the settle and emphasis) and then the exit make one
// transform, pivoted on the item's anchor; the content is painted by kind between the highlight
// bar behind it and the underline or circle over it; an item that cannot reach into the painter's
// clip paints nothing unless the hand needs its tip. Keeps nothing between calls and allocates
// nothing it keeps; runs on the thread that owns the context's fonts.
std::optional<Vec2> paint_element(gfx::Painter& painter, const PaintContext& context,
                                  const BoardViewport& view, const Element& element, float p,
                                  float e, float t, bool hand);

// Where anything paint_element paints of an item whose entrance is complete (p at least 1) can
// land at (e, t), in the view's painter units: its turned box as its emphasis and exit leave it
// at that moment, grown by the content's overrun, with the highlight bar and the marks.
gfx::Rect entered_item_reach(FontContext& fonts, const BoardViewport& view, const Element& element,
                             float e, float t, Motion motion);

// What paint_element paints of an item at (p, e, t), as far as later moments repeat it:
enum class ItemStillness : uint8_t {
    changing,  // entering, leaving, or still moving after its entrance
    blank,     // nothing: not started, or gone
    resting,   // the same at every later t until its exit starts
};
ItemStillness item_stillness(const Element& element, float p, float e, float t);

}  // namespace tav
