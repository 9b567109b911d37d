#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// The bottom panel's body while editing, in the current window: the heading row and a horizontal
// strip of one block per item (then the end block, or the empty text). A click selects, a drag
// reorders with a drop marker, a double-click brings the board view to the item. Only the blocks
// the strip shows paint their thumbnails.
void timeline_panel(EditorApp& app, GuiCtx& ctx);

}  // namespace tav
