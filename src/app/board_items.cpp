/*
 * Paints the board in play order, replaying recorded shape lists for items whose value and look
 * are unchanged. A changed look first voids the recorded lists, then the loop replays or repaints
 * each item, and a final sweep drops entries the loop did not mark. The frame counter in `kept`
 * serves as that mark, so the same `kept` has to be passed from frame to frame.
 */
#include "app/board_items.h"

#include <utility>
#include <variant>

#include "app/editor_paint_context.h"
#include "app/same_project.h"
#include "render/item_painter.h"
#include "render/paint_context.h"

namespace tav {
namespace {

// A field added to `BoardItemsLook` must be compared here too, or lists painted under its old
// value keep being drawn.
bool same_look(const BoardItemsLook& a, const BoardItemsLook& b) {
    return a.view.rect == b.view.rect && a.view.centre == b.view.centre &&
           a.view.zoom == b.view.zoom && a.view.board_width == b.view.board_width &&
           a.clip == b.clip && a.pixels_per_point == b.pixels_per_point &&
           a.left_handed == b.left_handed && a.motion == b.motion && a.atlas_epoch == b.atlas_epoch;
}

// Drawings and texts paint from their value and the look alone.
bool keepable(const Element& element) {
    return std::holds_alternative<Drawing>(element.kind) ||
           std::holds_alternative<Text>(element.kind);
}

}  // namespace

void paint_board_items(const Project& project, const BoardViewport& view,
                       const BoardTextures& textures, GuiContext& gui, KeptBoardItems& kept,
                       gfx::Painter& painter) {
    BoardTextureSource source(textures, gui.textures);
    const PaintContext context = editor_paint_context(
        gui.fonts, &source, painter.pixels_per_point(), project.left_handed, project.motion);
    // The atlas epoch is read before painting: should painting advance it, the next frame's look
    // differs and the lists are made again.
    const BoardItemsLook look{.view = view,
                              .clip = painter.clip(),
                              .pixels_per_point = painter.pixels_per_point(),
                              .left_handed = project.left_handed,
                              .motion = project.motion,
                              .atlas_epoch = gui.fonts.fonts.atlas_epoch()};
    if (!kept.look || !same_look(*kept.look, look)) {
        for (auto& [id, item] : kept.items)
            item.list = nullptr;
        kept.look = look;
    }
    ++kept.frame;
    kept.painted = 0;
    for (const Element& element : project.elements) {
        if (!keepable(element)) {
            paint_element(painter, context, view, element, 1.0f, 0.0f, -1.0f, false);
            ++kept.painted;
            continue;
        }
        // A new id gets an entry with a null list, which forces painting below. Differing elements
        // with the same id would share one entry and repaint each frame.
        KeptItem& item = kept.items[element.id];
        item.frame = kept.frame;
        if (!item.list || !same_element(item.element, element)) {
            gfx::Painter own(painter.clip(), painter.pixels_per_point());
            paint_element(own, context, view, element, 1.0f, 0.0f, -1.0f, false);
            ++kept.painted;
            item.element = element;
            // A new list, rather than new shapes in the old one, leaves other holders of the old
            // list undisturbed.
            item.list = std::make_shared<gfx::KeptList>();
            item.list->shapes = own.take_shapes();
        }
        // Added at the item's turn, so kept and directly painted items stack in play order.
        painter.add_kept(item.list);
    }
    // This also drops an item that still exists but is no longer of a keepable kind.
    std::erase_if(kept.items, [&](const auto& entry) { return entry.second.frame != kept.frame; });
}

}  // namespace tav
