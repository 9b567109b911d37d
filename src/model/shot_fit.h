#pragma once

#include <cstddef>
#include <span>

#include "base/geometry.h"
#include "model/enums.h"
#include "model/project.h"

namespace tav {

// Boxes of the board are BoardRects: min_x left, min_y top, max_x right, max_y bottom (y down).

inline float box_width(BoardRect box) {
    return box.max_x - box.min_x;
}
inline float box_height(BoardRect box) {
    return box.max_y - box.min_y;
}
// The low (left or top) and high (right or bottom) edge along x when `across`, else along y.
inline float box_low(BoardRect box, bool across) {
    return across ? box.min_x : box.min_y;
}
inline float box_high(BoardRect box, bool across) {
    return across ? box.max_x : box.max_y;
}

// The box of an item measured at `size`, centred on its position; the sign of the size does
// not count.
BoardRect item_box(const Element& element, Size size);

// The smallest box holding both.
BoardRect united(BoardRect a, BoardRect b);

// Whether two boxes share an area of positive width and height.
bool overlaps(BoardRect a, BoardRect b);

// The zoom at which a `w` by `h` box fits `margin` times into the shape's safe area; sizes below
// 1 count as 1.
float fit_zoom(Shape shape, bool captions, float w, float h, float margin);

// How many times a shot's content box must fit into the safe area.
inline constexpr float shot_content_margin = 1.08f;

// A shot's old zoom as the fitting reads it: 1 when it is not a finite number of at least
// `least_usable_zoom`, below which a view's extent overflows a float.
inline constexpr float least_usable_zoom = 1e-6f;
float usable_zoom(float zoom);

// Gives items first..last (inclusive) their own cameras for `shape`: one view for the whole shot
// when the content box fits at a zoom close to `old_zoom`, else one view per item that keeps the
// earlier items of the shot wholly in or wholly out of the frame. A camera move shorter than
// 0.45 s may start earlier, taking time from the pause before it. `boxes` holds one box per item
// up to `last`; an empty or out-of-range run changes nothing.
void reframe_shot(bool captions, Shape shape, std::span<Element> items, std::size_t first,
                  std::size_t last, std::span<const BoardRect> boxes, BoardRect content,
                  float old_zoom);

// The view moved along x, then along y, so that earlier items' cores it cuts at an edge come
// wholly in or go wholly out, as long as `target` stays inside the safe area.
Camera fit_shot_layout(Camera view, bool captions, Shape shape, BoardRect target,
                       std::span<const BoardRect> earlier_cores);

}  // namespace tav
