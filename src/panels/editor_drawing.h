#pragma once

#include "app/frame_drawing.h"
#include "panels/board_panel.h"

namespace tav {

// What the editing panels keep between frames.
struct EditingPanelsState {
    BoardGesture board_gesture;
};

// The editor frame's panels as fixed ImGui windows at the rectangles the frame hands them.
// `state` outlives the hooks.
FrameDrawing editor_drawing(EditingPanelsState& state);

}  // namespace tav
