#pragma once

#include <cstddef>

#include "model/measure.h"
#include "model/project.h"

namespace tav {

// The item's own camera, or a view fitted to its measured box. `index` must name an item.
Camera element_view(const Project& project, std::size_t index, const ItemMeasure& measure);

// The whole frame of a `shape` video that camera `c` shows on the board.
BoardRect frame_box(Shape shape, const Camera& c);

// The view that shows every item that stays on the board (every item when none stays).
Camera overview_view(const Project& project, const ItemMeasure& measure);

}  // namespace tav
