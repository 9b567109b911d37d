#pragma once

#include <functional>
#include <span>

#include "app/editing_layout.h"
#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/play_state.h"
#include "app/prompt_choices.h"
#include "app/window_row.h"
#include "gfx/mesh.h"
#include "render/board_viewport.h"

namespace tav {

// Draws one panel into its rectangle (window points) for this frame.
using PanelHook = std::function<void(EditorApp&, GuiCtx&, const gfx::Rect&)>;

// Draws the board view into its rectangle and gives where the board stands in it this frame.
using BoardHook = std::function<BoardViewport(EditorApp&, GuiCtx&, const gfx::Rect&)>;

// Draws one of the player's panels into its rectangle, reading and changing this frame's values.
using PlayerHook = std::function<void(EditorApp&, GuiCtx&, const gfx::Rect&, PlayState&)>;

// Shows a modal dialog for this frame and gives the button pressed in it, if any.
using SavePromptHook = std::function<SaveChoice(GuiCtx&)>;
using RecoveryPromptHook = std::function<RecoveryChoice(GuiCtx&, const RecoveryTexts&)>;
// The path field edits the prompt's text and problem as it shows.
using PathPromptHook = std::function<PathChoice(GuiCtx&, PathPrompt&)>;

// What the frame draws through the GUI toolkit, which this layer does not see: the window runner
// fills it once. An empty hook draws nothing.
struct FrameDrawing {
    PanelHook top_bar;
    PanelHook timeline;
    PanelHook add_panel;
    PanelHook inspector;  // the item inspector, or the animation settings without a selection
    BoardHook board;
    // How high the top bar is this frame; empty: its least height.
    std::function<float(const EditorApp&, const GuiCtx&)> top_bar_height{};
    PlayerHook player_bar{};    // while playing, at the bottom
    PlayerHook presentation{};  // while playing, the rest of the window
    // The floating windows, in the order their steps run, and what draws one of them: its frame
    // as its row says and its content inside, `open` cleared by its close button.
    std::span<const FloatingWindow> windows{};
    std::function<void(EditorApp&, GuiCtx&, const FloatingWindow&, bool& open)> floating_window{};
    SavePromptHook save_prompt{};          // the question before changes would be lost
    RecoveryPromptHook recovery_prompt{};  // the offer of an earlier editor's autosave
    PathPromptHook path_prompt{};          // a file's path, typed where no dialog program is
};

}  // namespace tav
