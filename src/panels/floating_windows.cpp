#include "panels/floating_windows.h"

#include <array>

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

constexpr auto rows = std::to_array<FloatingWindow>({
    // Centred as it opens, then kept there while its notes come and go with the options; wide
    // enough for the three shape tiles, the notes wrapping within it.
    {"Export video", centred_once, fixed_width(360.0f), not_collapsible, export_window_step,
     export_window},
    {"Fonts", beside_inspector, first_size(420.0f, 560.0f), collapsible, fonts_window_step,
     fonts_window},
    {"Voice & music on this computer", centred, first_size(560.0f, 620.0f), not_collapsible,
     voice_music_window_step, voice_music_window},
    // The service's row comes and goes: the window grows to show it.
    {"Connect an AI agent", centred, body_height(560.0f), not_collapsible, agent_window_step,
     agent_window},
    {"🎬 Director", beside_inspector, first_size(440.0f, 520.0f), collapsible, director_window_step,
     director_window},
    {"📋 Templates", centred, first_size(720.0f, 560.0f), not_collapsible, templates_window_step,
     templates_window},
});

}  // namespace

const std::span<const FloatingWindow> floating_windows{rows};

}  // namespace tav
