#pragma once

#include "app/floating_window.h"

namespace tav {

// The "Export video" window's state.
struct ExportWindow {
    bool open = false;
    bool choose = false;  // set this frame by "Choose where to save…"
};

// The "Export video" window while open: drawn through `draw`; its button closes it and starts the
// save dialog for the target.
void export_window_step(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw);

}  // namespace tav
