#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/templates_step.h"

namespace tav {

// The "📋 Templates" window, centred, 720 × 560 at first, resizable, not collapsible: the
// template list, the form, the shape row and "✨ Make my video".
void templates_window(EditorApp& app, GuiCtx& ctx, bool& open, TemplateRequests& requests);

}  // namespace tav
