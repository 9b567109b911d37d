/*
 * Turns a pointer position over the timeline into a place in the item order, carries out the drop
 * there, and aims the board view at an item. The drop marker and the drop both ask timeline_place,
 * so they agree for the same blocks and x. The drag itself is just an index in
 * `app.timeline_drag`, which finish_timeline_drag uses up.
 */
#include "app/timeline_order.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <variant>
#include <vector>

#include "model/views.h"

namespace tav {

std::size_t timeline_place(std::span<const gfx::Rect> blocks, float x) {
    const auto landing = std::ranges::find_if(
        blocks, [x](const gfx::Rect& block) { return (block.min.x + block.max.x) / 2.0f > x; });
    return static_cast<std::size_t>(std::distance(blocks.begin(), landing));
}

std::optional<float> timeline_marker_x(std::span<const gfx::Rect> blocks, float x) {
    if (blocks.empty()) return std::nullopt;
    const std::size_t place = timeline_place(blocks, x);
    if (place < blocks.size()) return blocks[place].min.x - timeline_marker_gap;
    return blocks.back().max.x + timeline_marker_gap;
}

void finish_timeline_drag(EditorApp& app, std::span<const gfx::Rect> blocks,
                          std::optional<Vec2> pointer) {
    // Cleared before the first return, so the drag ends even when the pointer is unknown.
    const std::optional<std::size_t> dragged = std::exchange(app.timeline_drag, std::nullopt);
    if (!dragged || !pointer) return;
    const std::size_t from = *dragged;
    std::size_t to = timeline_place(blocks, pointer->x);
    // The place was counted with the dragged block still in the row; taking it out moves later
    // places down by one. Item 1 dropped before block 3 ends at 2, and dropped before block 2
    // stays at 1.
    if (from < to) --to;
    std::vector<Element>& elements = app.project.elements;
    if (to == from || from >= elements.size()) return;
    // `from` is a valid index here, so the list is not empty and the subtraction cannot wrap.
    to = std::min(to, elements.size() - 1);
    const auto at = [&elements](std::size_t i) {
        return elements.begin() + static_cast<std::ptrdiff_t>(i);
    };
    if (from < to) {
        // With A B C D, from 1 to 3 rotates B C D into C D B; the items between shift by one and
        // keep their order.
        std::rotate(at(from), at(from + 1), at(to + 1));
    } else {
        std::rotate(at(to), at(from), at(from + 1));
    }
    app.selection = to;
}

void view_item(EditorApp& app, std::size_t index, const ItemMeasure& measure) {
    if (index >= app.project.elements.size()) return;
    const Camera camera = element_view(app.project, index, measure);
    app.view_centre = camera.center;
    app.view_zoom = camera.zoom;
    // The board view fits itself once after a new project; that fit must not undo the jump.
    app.view_fitted = true;
}

void jump_to_item(EditorApp& app, std::size_t index, const ItemMeasure& measure) {
    if (index >= app.project.elements.size()) return;
    view_item(app, index, measure);
    if (std::holds_alternative<Text>(app.project.elements[index].kind))
        app.open_content_section = true;
}

}  // namespace tav
