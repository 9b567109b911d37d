#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// The frame's shortcuts, skipped while a text field held the focus, but for Ctrl+Z in the fresh
// item's untouched field, which undoes its adding (fresh_item.h). While playing: Escape returns
// to editing, Space pauses or resumes with sound. While editing, with no question pending and the
// Export video window closed: redo (Ctrl+Shift+Z, Ctrl+Y) or else undo (Ctrl+Z), save (Ctrl+S),
// remove the selected item (Delete, Backspace), duplicate it (Ctrl+D), play from the start (Space,
// with at least one item) and clear the selection (Escape).
void key_step(EditorApp& app, GuiCtx& ctx);

}  // namespace tav
