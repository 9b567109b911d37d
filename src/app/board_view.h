#pragma once

#include "app/board_input.h"
#include "app/board_pointer.h"
#include "board/board_textures.h"
#include "board/gui_context.h"
#include "gfx/painter.h"
#include "render/board_viewport.h"

namespace tav {

// What one frame of the board view hands back: the viewport the board was drawn through (the
// editor places dropped files with it) and the cursor the pointer should show.
struct BoardViewFrame {
    BoardViewport viewport;
    BoardCursor cursor = BoardCursor::unchanged;
};

// One frame of the board view while editing, in this order: fit the view when it is not fitted,
// zoom with the wheel or a pinch about the pointer while it is over the view, run the pointer
// interaction (selecting, moving, scaling, turning, re-anchoring, panning), then paint into
// `painter`. The zoom bar is the panel's: it draws after this and applies its request with
// apply_zoom_request, which shows from the next frame on. Changes the editor state in place and
// records no undo step. The caller begins the fonts' frame and prepares the project's textures.
BoardViewFrame board_view(const BoardEdit& edit, const BoardInput& input,
                          const BoardTextures& textures, GuiContext& gui, gfx::Painter& painter);

}  // namespace tav
