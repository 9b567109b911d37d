#pragma once

#include "app/editing_layout.h"
#include "gfx/mesh.h"

namespace tav {

// One panel of the editing view as a fixed ImGui window at `rect`: no title bar, not movable or
// resizable, square corners, the panel's fill (none for the board) and inner margins, and its
// separator line along the edge that faces the board. Always pair with end_panel_window.
void begin_panel_window(const PanelSpec& spec, const gfx::Rect& rect);
void end_panel_window();

}  // namespace tav
