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

// The Fonts and Director windows stand left of the inspector, below the top bar.
constexpr Vec2 beside_inspector{-290.0f, 60.0f};

constexpr std::array<FloatingWindow, 6> rows{{
    // Wide enough for the three shape tiles; the notes wrap within it.
    {"Export video",
     WindowAnchor::centre_once,
     {},
     WindowSizing::fixed_width,
     {360.0f, 0.0f},
     false,
     export_window_step,
     export_window},
    {"Fonts",
     WindowAnchor::top_right,
     beside_inspector,
     WindowSizing::first_size,
     {420.0f, 560.0f},
     true,
     fonts_window_step,
     fonts_window},
    {"Voice & music on this computer",
     WindowAnchor::centre,
     {},
     WindowSizing::first_size,
     {560.0f, 620.0f},
     false,
     voice_music_window_step,
     voice_music_window},
    // The service's row comes and goes: the window grows to show it.
    {"Connect an AI agent",
     WindowAnchor::centre,
     {},
     WindowSizing::body_height,
     {560.0f, 0.0f},
     false,
     agent_window_step,
     agent_window},
    {"🎬 Director",
     WindowAnchor::top_right,
     beside_inspector,
     WindowSizing::first_size,
     {440.0f, 520.0f},
     true,
     director_window_step,
     director_window},
    {"📋 Templates",
     WindowAnchor::centre,
     {},
     WindowSizing::first_size,
     {720.0f, 560.0f},
     false,
     templates_window_step,
     templates_window},
}};

}  // namespace

const std::span<const FloatingWindow> floating_windows{rows};

}  // namespace tav
