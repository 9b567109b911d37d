/*
 * Turns a window size into panel rectangles for the editing and playing views. Both public
 * functions hand a spec table to one routine that carves panels off a shrinking remainder, so
 * earlier entries get space first. Nothing is kept between calls.
 */
#include "app/editing_layout.h"

#include <algorithm>
#include <span>

namespace tav {
namespace {

// Places the panels in table order, each taking its share from a side of the space still left.
template <std::size_t N>
std::array<gfx::Rect, N> layout_panels(std::span<const PanelSpec, N> specs, Vec2 window) {
    std::array<gfx::Rect, N> rects{};
    gfx::Rect left{{0, 0}, {std::max(window.x, 0.0f), std::max(window.y, 0.0f)}};
    for (std::size_t i = 0; i < N; ++i) {
        const PanelSpec& spec = specs[i];
        gfx::Rect& rect = rects[i];
        // Capped at what remains, so no rectangle inverts: in a window 100 high the top bar takes
        // 46 and the timeline 54 of its 150.
        const float across = std::min(spec.size, left.width());
        const float down = std::min(spec.size, left.height());
        rect = left;
        switch (spec.side) {
            case PanelSide::top:
                rect.max.y = left.min.y + down;
                left.min.y = rect.max.y;
                break;
            case PanelSide::bottom:
                rect.min.y = left.max.y - down;
                left.max.y = rect.min.y;
                break;
            case PanelSide::left:
                rect.max.x = left.min.x + across;
                left.min.x = rect.max.x;
                break;
            case PanelSide::right:
                rect.min.x = left.max.x - across;
                left.max.x = rect.min.x;
                break;
            // The remainder is not reduced here, so a central panel must come last or later ones
            // would overlap it. At 1000 by 700 the board spans x 222 to 728, y 46 to 550.
            case PanelSide::central:
                break;
        }
    }
    return rects;
}

}  // namespace

std::array<gfx::Rect, editing_panel_count> editing_layout(Vec2 window, float top_bar_height) {
    std::array<PanelSpec, editing_panel_count> specs = editing_panels;
    PanelSpec& top = specs[static_cast<std::size_t>(EditingPanel::top_bar)];
    // Heights below the table's 46 have no effect; extra height is taken from the panels placed
    // later.
    top.size = std::max(top.size, top_bar_height);
    return layout_panels(std::span<const PanelSpec, editing_panel_count>{specs}, window);
}

PlayingLayout playing_layout(Vec2 window) {
    static constexpr std::array<PanelSpec, 2> specs{player_bar_panel, presentation_panel};
    const auto rects = layout_panels(std::span{specs}, window);
    return {rects[0], rects[1]};
}

}  // namespace tav
