#pragma once

#include <cstdint>

#include "app/board_input.h"
#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "gfx/mesh.h"
#include "panels/pointer_shape.h"
#include "render/board_viewport.h"

namespace tav {

// The board view's pointer gesture as ImGui reports it, kept from frame to frame: which button
// pressed on the view, whether ImGui's drag threshold was passed, and whether the press was the
// second of a double-click.
struct BoardGesture {
    PointerButton button = PointerButton::primary;
    bool dragging = false;
    bool second_click = false;
};

// This frame's pointer over the board view at `rect`, from the interactive area just submitted
// (an invisible button over the whole view) and ImGui's input. Updates `gesture`.
BoardInput board_input_from_imgui(const gfx::Rect& rect, BoardGesture& gesture);

// The window system's pointer shape for what the board view asks; none leaves ImGui's.
std::optional<PointerShape> board_pointer_shape(BoardCursor cursor);

// The central panel's body: the board view over the whole panel at `rect`, painted through the
// window's back end, then the zoom bar, whose request applies from the next frame. Gives the
// frame's placement of the board.
BoardViewport board_panel(EditorApp& app, GuiCtx& ctx, const gfx::Rect& rect,
                          BoardGesture& gesture);

}  // namespace tav
