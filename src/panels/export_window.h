#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// The "Export video" window for this frame, centred, neither resizable nor collapsible: the
// shapes, the kind, the quality, the length and its notes, and "Choose where to save…", which
// sets `choose`. Its close button clears `open`.
void export_window(EditorApp& app, GuiCtx& ctx, bool& open, bool& choose);

}  // namespace tav
