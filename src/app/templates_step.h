#pragma once

#include "app/window_row.h"
#include "app/window_states.h"

namespace tav {

// The frame's Templates step, while open: the window through `draw`, then its requests in order
// (choose, shape, make; a build closes the window), then the open flag.
void templates_window_step(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw);

// Carries out the requests after the window, in order: a chosen template's examples replace the
// form's values; a picked shape is kept; "make" records the pending edit, builds the template on a
// copy of the board (empty title, no items, the picked shape or the board's) and, when that works,
// puts it in place as one undo step with "Your video is ready ({} s). …", else shows the failure
// and keeps the board. Either way "make" closes the window.
void run_template_requests(EditorApp& app, GuiCtx& ctx, const TemplateRequests& requests);

}  // namespace tav
