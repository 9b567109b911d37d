#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/window_row.h"

namespace tav {

// `window` as an ImGui window for this frame, placed and sized as its row says, never movable,
// and its content inside while it shows; its close button clears `open`. A window as high as its
// body takes a hidden frame to measure it first, so one fixed in width asks for the next frame
// as it appears.
void window_frame(EditorApp& app, GuiCtx& ctx, const FloatingWindow& window, bool& open);

}  // namespace tav
