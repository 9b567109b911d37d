#pragma once

#include "app/editor_app.h"
#include "app/frame_drawing.h"
#include "app/gui_ctx.h"

namespace tav {

// One editor frame, on the window's thread: its steps in their fixed order, each seeing what the
// earlier ones changed. Never fails as a whole.
void update(EditorApp& app, GuiCtx& ctx, const FrameDrawing& drawing);

}  // namespace tav
