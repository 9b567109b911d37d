#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// The top bar's row inside its panel: the product mark, the File menu, undo and redo, the play
// buttons, export and the buttons of the editor's windows, then the status strip at the right.
void top_bar(EditorApp& app, GuiCtx& ctx);

}  // namespace tav
