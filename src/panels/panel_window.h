#pragma once

#include <string_view>

#include <imgui_internal.h>

#include "app/editing_layout.h"
#include "gfx/mesh.h"

namespace tav {

// One panel of the editing view as a fixed ImGui window at `rect`: no title bar, not movable or
// resizable, square corners, the panel's fill (none for the board) and inner margins, and its
// separator line along the edge that faces the board. Always pair with end_panel_window.
void begin_panel_window(const PanelSpec& spec, const gfx::Rect& rect);
void end_panel_window();

// The child window `child` of the window `window` (as ImGui::BeginChild named it in the window's
// own ID scope), or null while there is none.
ImGuiWindow* find_child_window(std::string_view window, const char* child);

}  // namespace tav
