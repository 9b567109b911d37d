#pragma once

#include <cstddef>
#include <optional>

#include "app/board_drag.h"
#include "app/board_input.h"
#include "app/board_items.h"
#include "base/geometry.h"
#include "model/project.h"
#include "render/board_viewport.h"
#include "render/fonts/font_context.h"

namespace tav {

// The editor state the board view reads and writes, as references to the editor's own fields.
struct BoardEdit {
    Project& project;
    std::optional<std::size_t>& selection;
    Vec2& view_centre;
    float& view_zoom;
    bool& view_fitted;
    std::optional<BoardDrag>& board_drag;
    bool& open_content_section;  // asks the inspector to focus the selected text
    KeptBoardItems& kept_items;
};

// Pick radii around the selected item's marks (the anchor's handle, the rotation and scale
// handles), in points.
inline constexpr float anchor_pick_radius = 9.0f;
inline constexpr float handle_pick_radius = 12.0f;

inline constexpr float scale_min = 0.05f;
inline constexpr float scale_max = 12.0f;

// A dragged rotation in −180..180 snapped: with Shift to steps of 15, else to the nearest
// multiple of 90 when within 3, then to whole degrees.
float snap_rotation(float degrees, bool shift);

// A dragged anchor held within −1..2, snapped to the nearest named anchor with Shift or within
// 0.08 of it, then rounded to hundredths.
Vec2 snap_anchor(Vec2 anchor, bool shift);

// Runs one frame's pointer interaction in this order: drag start, drag update, drag end, click,
// double-click, hover cursor. Writes the items, the selection, the drag and the view's centre
// (which `view` follows); records no undo step. Returns the cursor the pointer should show.
BoardCursor run_board_pointer(const BoardEdit& edit, BoardViewport& view, const BoardInput& input,
                              FontContext& fonts);

}  // namespace tav
