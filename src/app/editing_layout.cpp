#include "app/editing_layout.h"

#include <algorithm>

namespace tav {

std::array<gfx::Rect, editing_panel_count> editing_layout(Vec2 window) {
    std::array<gfx::Rect, editing_panel_count> rects{};
    // The space left to place panels in, shrunk from its sides as each panel takes its share.
    gfx::Rect left{{0, 0}, {std::max(window.x, 0.0f), std::max(window.y, 0.0f)}};
    for (const PanelSpec& spec : editing_panels) {
        gfx::Rect& rect = rects[static_cast<std::size_t>(spec.panel)];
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
            case PanelSide::central:
                break;
        }
    }
    return rects;
}

}  // namespace tav
