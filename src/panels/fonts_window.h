#pragma once

#include "app/editor_app.h"
#include "app/fonts_step.h"
#include "app/gui_ctx.h"

namespace tav {

// The "Fonts" window, anchored by its top right corner at (−290, 60) from the screen's, 420 × 560
// at first, resizable and collapsible; its body lists the fonts and records the row clicked. The
// category filter is kept in the GUI's memory between frames.
void fonts_window(EditorApp& app, GuiCtx& ctx, bool& open, FontsFrame& frame);

}  // namespace tav
