#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "app/editor_app.h"
#include "gfx/mesh.h"
#include "model/measure.h"

namespace tav {

// The gap between the drop marker and the block it stands beside, in points.
inline constexpr float timeline_marker_gap = 4.0f;

// The place a dragged block lands at, from the blocks' rectangles in item order: the first block
// whose horizontal centre lies strictly right of `x`, or the block count.
std::size_t timeline_place(std::span<const gfx::Rect> blocks, float x);

// Where the drop marker stands for the pointer at `x`: 4 left of the landing block, or 4 right of
// the last block; none without blocks.
std::optional<float> timeline_marker_x(std::span<const gfx::Rect> blocks, float x);

// Ends the timeline's drag: clears `timeline_drag`, and when it was set and the pointer is known
// moves the dragged item to its landing place (never past the last item) and selects it there.
// Only the pointer's x counts. A drag whose item is gone, or that lands on its own place, moves
// nothing.
void finish_timeline_drag(EditorApp& app, std::span<const gfx::Rect> blocks,
                          std::optional<Vec2> pointer);

// The board view takes item `index`'s own camera, or the view fitted to it, and no pending fit
// replaces it. An index past the items does nothing.
void view_item(EditorApp& app, std::size_t index, const ItemMeasure& measure);

// A double-click on item `index`: view_item, and a text item also asks the inspector to focus its
// text. An index past the items does nothing.
void jump_to_item(EditorApp& app, std::size_t index, const ItemMeasure& measure);

}  // namespace tav
