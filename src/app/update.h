#pragma once

#include "app/editor_app.h"
#include "app/frame_drawing.h"
#include "app/gui_ctx.h"
#include "app/result_actions.h"

namespace tav {

// One editor frame, on the window's thread: its steps in their fixed order, each seeing what the
// earlier ones changed. Never fails as a whole. `actions` carry out the results that add items or
// export.
void update(EditorApp& app, GuiCtx& ctx, const FrameDrawing& drawing,
            const ResultActions& actions = {});

}  // namespace tav
