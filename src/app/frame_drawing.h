#pragma once

#include <functional>

#include "app/editing_layout.h"
#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/prompt_choices.h"
#include "gfx/mesh.h"

namespace tav {

// Draws one panel into its rectangle (window points) for this frame.
using PanelHook = std::function<void(EditorApp&, GuiCtx&, const gfx::Rect&)>;

// Shows a modal dialog for this frame and gives the button pressed in it, if any.
using SavePromptHook = std::function<SaveChoice(GuiCtx&)>;
using RecoveryPromptHook = std::function<RecoveryChoice(GuiCtx&, const RecoveryTexts&)>;

// What the frame draws through the GUI toolkit, which this layer does not see: the window runner
// fills it once. An empty hook draws nothing.
struct FrameDrawing {
    PanelHook top_bar;
    PanelHook timeline;
    PanelHook add_panel;
    PanelHook inspector;  // the item inspector, or the animation settings without a selection
    PanelHook board;
    SavePromptHook save_prompt{};          // the question before changes would be lost
    RecoveryPromptHook recovery_prompt{};  // the offer of an earlier editor's autosave
};

}  // namespace tav
