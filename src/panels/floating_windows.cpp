#include "panels/floating_windows.h"

#include <array>
#include <cstddef>
#include <span>

#include "app/agent_step.h"
#include "app/director_step.h"
#include "app/export_step.h"
#include "app/fonts_step.h"
#include "app/templates_step.h"
#include "app/voice_music_step.h"
#include "panels/agent_window.h"
#include "panels/director_window.h"
#include "panels/export_window.h"
#include "panels/fonts_window.h"
#include "panels/templates_window.h"
#include "panels/voice_music_window.h"

namespace tav {
namespace {

constexpr WindowPlacement centred{WindowAnchor::centre};
constexpr WindowPlacement centred_once{WindowAnchor::centre_once};
// The Fonts and Director windows stand left of the inspector, below the top bar.
constexpr WindowPlacement beside_inspector{WindowAnchor::top_right, {-290.0f, 60.0f}};
constexpr WindowFlags collapsible{.collapsible = true};
constexpr WindowFlags not_collapsible{.collapsible = false};

// Opens the window whose state is the member `state`, starting nothing else.
template <auto state>
void open_window(EditorApp& app, GuiCtx&) {
    (app.*state).open = true;
}

constexpr auto rows = std::to_array<FloatingWindow>({
    // Centred as it opens, then kept there while its notes come and go with the options; wide
    // enough for the three shape tiles, the notes wrapping within it. Its button is greyed on an
    // empty board; its menu entry is not, as the window itself says there is nothing to export.
    {"Export video",
     centred_once,
     fixed_width(360.0f),
     not_collapsible,
     export_window_step,
     export_window,
     {.group = OpenerGroup::play,
      .button = "⬇ Export video",
      .needs_items = true,
      .menu_entry = "Export video…",
      .open = open_window<&EditorApp::export_window>}},
    // No button in the top bar: the inspector opens it (open_fonts_window).
    {"Fonts", beside_inspector, first_size(420.0f, 560.0f), collapsible, fonts_window_step,
     fonts_window},
    {"Voice & music on this computer",
     centred,
     first_size(560.0f, 620.0f),
     not_collapsible,
     voice_music_window_step,
     voice_music_window,
     {.group = OpenerGroup::windows,
      .order = 0,
      .button = "🎤 Voice & music",
      .hover = "Local AI voice-overs and music, and what this computer can run",
      .open = open_voice_music_window}},
    // The service's row comes and goes: the window grows to show it.
    {"Connect an AI agent",
     centred,
     body_height(560.0f),
     not_collapsible,
     agent_window_step,
     agent_window,
     {.group = OpenerGroup::windows,
      .order = 3,
      .button = "🔌 Agents",
      .hover = "Let a local AI agent build animations with this app (MCP)",
      .open = open_window<&EditorApp::agent_window>}},
    {"🎬 Director",
     beside_inspector,
     first_size(440.0f, 520.0f),
     collapsible,
     director_window_step,
     director_window,
     {.group = OpenerGroup::windows,
      .order = 2,
      .button = "🎬 Director",
      .hover = "Score this animation like an editor, and apply a cinematic polish in one click",
      .strong = true,
      .open = open_window<&EditorApp::director_window>}},
    {"📋 Templates",
     centred,
     first_size(720.0f, 560.0f),
     not_collapsible,
     templates_window_step,
     templates_window,
     {.group = OpenerGroup::windows,
      .order = 1,
      .button = "📋 Templates",
      .hover = "Start a whole video from a ready-made structure: fill a short form, get every shot",
      .strong = true,
      .open = open_window<&EditorApp::templates_window>}},
});

// The buttons of each group of the top bar are numbered 0, 1, … with no gap and no repeat.
constexpr bool openers_numbered(std::span<const FloatingWindow> windows) {
    for (const FloatingWindow& window : windows) {
        const WindowOpener& opener = window.opener;
        if (opener.group == OpenerGroup::none) continue;
        std::size_t in_group = 0;
        std::size_t same_place = 0;
        for (const FloatingWindow& other : windows) {
            if (other.opener.group != opener.group) continue;
            ++in_group;
            if (other.opener.order == opener.order) ++same_place;
        }
        if (same_place != 1 || opener.order >= in_group) return false;
    }
    return true;
}
static_assert(openers_numbered(rows));

}  // namespace

const std::span<const FloatingWindow> floating_windows{rows};

}  // namespace tav
