#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/geometry.h"
#include "gfx/mesh.h"
#include "model/project.h"

namespace tav {

// The five panels of the editing view, in the order they are laid out.
enum class EditingPanel : uint8_t { top_bar, timeline, add_panel, inspector, board };
inline constexpr std::size_t editing_panel_count = 5;

enum class PanelSide : uint8_t { top, bottom, left, right, central };

// Inner margins in points.
struct PanelMargins {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

// How one panel stands in the window. Panels are fixed in size and show their separator line.
struct PanelSpec {
    std::string_view id;  // the toolkit's identifier, the same every frame
    PanelSide side;
    float size;  // height of a top or bottom panel, width of a side panel; the board takes the rest
    PanelMargins margins;
    std::optional<Rgb> fill;  // none: nothing painted under the panel
};

inline constexpr std::array<PanelSpec, editing_panel_count> editing_panels{{
    {"top_bar", PanelSide::top, 46, {10, 10, 6, 6}, Rgb{255, 255, 255}},
    {"timeline", PanelSide::bottom, 150, {10, 10, 8, 8}, Rgb{236, 237, 241}},
    {"add_panel", PanelSide::left, 222, {10, 10, 10, 10}, Rgb{246, 246, 248}},
    {"inspector", PanelSide::right, 272, {12, 12, 12, 12}, Rgb{246, 246, 248}},
    {"board", PanelSide::central, 0, {0, 0, 0, 0}, std::nullopt},
}};

// The player's two panels while playing: the bar at the bottom, the presentation above it.
inline constexpr PanelSpec player_bar_panel{
    "player_bar", PanelSide::bottom, 54, {14, 14, 10, 10}, Rgb{28, 28, 32}};
inline constexpr PanelSpec presentation_panel{
    "presentation", PanelSide::central, 0, {0, 0, 0, 0}, Rgb{18, 18, 20}};

inline constexpr float top_bar_least_height = editing_panels[0].size;

// The panels' rectangles in a window of that size (points), indexed by EditingPanel: the top and
// bottom panels span the whole width, the side panels the height between them, the board the
// rest. The top bar grows to `top_bar_height` when the status strip takes lines below its row. A
// window too small for the fixed sizes gives empty rectangles, never inverted ones.
std::array<gfx::Rect, editing_panel_count> editing_layout(
    Vec2 window, float top_bar_height = top_bar_least_height);

struct PlayingLayout {
    gfx::Rect bar;
    gfx::Rect presentation;
};

// The player's rectangles, by the same rules.
PlayingLayout playing_layout(Vec2 window);

}  // namespace tav
