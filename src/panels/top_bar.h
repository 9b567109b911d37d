#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// The top bar's row inside its panel: the product mark, the File menu, undo and redo, the play
// buttons, export and the buttons of the editor's windows, then the status strip at the right.
void top_bar(EditorApp& app, GuiCtx& ctx);

// The top bar's height this frame: its row, and below it the lines of the status strip that do not
// fit beside the buttons in a window ctx.window_size wide.
float top_bar_height(const EditorApp& app, const GuiCtx& ctx);

}  // namespace tav
