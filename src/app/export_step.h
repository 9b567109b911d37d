#pragma once

#include "app/window_row.h"
#include "app/window_states.h"

namespace tav {

// The "Export video" window while open: drawn through `draw`; its button closes it and starts the
// save dialog for the target.
void export_window_step(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw);

}  // namespace tav
