#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// An item just added with its text field focused (a text, a card, a snippet's first item) stays
// fresh while it stays selected and nothing is edited: its words start selected, and Ctrl+Z in
// its field undoes the adding instead of going to the field.

// Marks the selected item fresh; the adding is already recorded as an undo step.
void mark_fresh_item(EditorApp& app);

// Whether the selected item is the fresh one and nothing was edited since it was added.
bool fresh_item_untouched(const EditorApp& app);

// At the end of the frame: forgets the fresh item once it was left or anything was edited, and
// tells the window whether Ctrl+Z passes a focused text field to the next frame's keys.
void fresh_item_step(EditorApp& app, GuiCtx& ctx);

}  // namespace tav
