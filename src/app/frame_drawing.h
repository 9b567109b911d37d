#pragma once

#include <functional>

#include "app/editing_layout.h"
#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "gfx/mesh.h"

namespace tav {

// Draws one panel into its rectangle (window points) for this frame.
using PanelHook = std::function<void(EditorApp&, GuiCtx&, const gfx::Rect&)>;

// What the frame draws through the GUI toolkit, which this layer does not see: the window runner
// fills it once. An empty hook draws nothing.
struct FrameDrawing {
    PanelHook top_bar;
    PanelHook timeline;
    PanelHook add_panel;
    PanelHook inspector;  // the item inspector, or the animation settings without a selection
    PanelHook board;
};

}  // namespace tav
