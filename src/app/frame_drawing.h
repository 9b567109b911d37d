#pragma once

#include <functional>

#include "app/editing_layout.h"
#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/play_state.h"
#include "app/prompt_choices.h"
#include "gfx/mesh.h"
#include "render/board_viewport.h"

namespace tav {

// Draws one panel into its rectangle (window points) for this frame.
using PanelHook = std::function<void(EditorApp&, GuiCtx&, const gfx::Rect&)>;

// Draws the board view into its rectangle and gives where the board stands in it this frame.
using BoardHook = std::function<BoardViewport(EditorApp&, GuiCtx&, const gfx::Rect&)>;

// Draws one of the player's panels into its rectangle, reading and changing this frame's values.
using PlayerHook = std::function<void(EditorApp&, GuiCtx&, const gfx::Rect&, PlayState&)>;

// Draws the "Export video" window for this frame: `open` is cleared by its close button, `choose`
// set by "Choose where to save…".
using ExportWindowHook = std::function<void(EditorApp&, GuiCtx&, bool& open, bool& choose)>;

// Draws the "Voice & music on this computer" window for this frame: `open` is cleared by its close
// button; its buttons fill `requests`.
struct VoiceMusicRequests;
using VoiceMusicWindowHook =
    std::function<void(EditorApp&, GuiCtx&, bool& open, VoiceMusicRequests&)>;

// Draws the "Fonts" window for this frame: `open` is cleared by its close button, the frame's
// `chosen` set by a click on a row.
struct FontsFrame;
using FontsWindowHook = std::function<void(EditorApp&, GuiCtx&, bool& open, FontsFrame&)>;

// Draws the "Connect an AI agent" window for this frame over its texts and state; its buttons
// fill the frame's copy and service requests.
struct AgentFrame;
using AgentWindowHook = std::function<void(EditorApp&, GuiCtx&, bool& open, AgentFrame&)>;

// Draws the "🎬 Director" window for this frame over the board's review; its buttons fill
// `requests`.
struct Review;
struct DirectorRequests;
using DirectorWindowHook =
    std::function<void(EditorApp&, GuiCtx&, bool& open, const Review&, DirectorRequests&)>;

// Draws the "📋 Templates" window for this frame; its list, shape row and button fill `requests`.
struct TemplateRequests;
using TemplatesWindowHook = std::function<void(EditorApp&, GuiCtx&, bool& open, TemplateRequests&)>;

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
    BoardHook board;
    // How high the top bar is this frame; empty: its least height.
    std::function<float(const EditorApp&, const GuiCtx&)> top_bar_height{};
    PlayerHook player_bar{};    // while playing, at the bottom
    PlayerHook presentation{};  // while playing, the rest of the window
    ExportWindowHook export_window{};
    FontsWindowHook fonts_window{};
    VoiceMusicWindowHook voice_music_window{};
    AgentWindowHook agent_window{};
    DirectorWindowHook director_window{};
    TemplatesWindowHook templates_window{};
    SavePromptHook save_prompt{};          // the question before changes would be lost
    RecoveryPromptHook recovery_prompt{};  // the offer of an earlier editor's autosave
};

}  // namespace tav
