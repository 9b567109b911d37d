#include "app/timeline_order.h"

namespace tav {

std::size_t timeline_place(std::span<const gfx::Rect> blocks, float) {
    return blocks.size();
}

std::optional<float> timeline_marker_x(std::span<const gfx::Rect>, float) {
    return std::nullopt;
}

void finish_timeline_drag(EditorApp& app, std::span<const gfx::Rect>, std::optional<Vec2>) {
    app.timeline_drag.reset();
}

void jump_to_item(EditorApp&, std::size_t, const ItemMeasure&) {}

}  // namespace tav
