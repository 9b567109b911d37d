#pragma once

#include <optional>
#include <string>

#include "app/editor_app.h"
#include "app/frame_drawing.h"
#include "app/gui_ctx.h"
#include "model/enums.h"

namespace tav {

// What one frame of the Templates window asks for; all empty at the frame's start.
struct TemplateRequests {
    std::optional<std::string> choose;  // a template key
    std::optional<Shape> picked_shape;
    bool make = false;
};

// The frame's Templates step, while `templates_window_open`: the window through `hook`, then its
// requests in order (choose, shape, make; a build closes the window), then the open flag.
void templates_window_step(EditorApp& app, GuiCtx& ctx, const TemplatesWindowHook& hook);

// Carries out the requests after the window, in order: a chosen template's examples replace the
// form's values; a picked shape is kept; "make" records the pending edit, builds the template on a
// copy of the board (empty title, no items, the picked shape or the board's) and, when that works,
// puts it in place as one undo step with "Your video is ready ({} s). …", else shows the failure
// and keeps the board. Either way "make" closes the window.
void run_template_requests(EditorApp& app, GuiCtx& ctx, const TemplateRequests& requests);

}  // namespace tav
