/*
 * Paints a board at one moment, either whole or split into a layer of held items and the rest
 * painted over it. Camera and item states come from camera_at; paint_items then walks elements and
 * states by the same index and reports where the pen is, and the hand is painted there afterwards.
 * Both halves of a split share paint_items and differ only in which side of layer_holds they take,
 * so an item is never painted by both when they get the same layer and `first` is 0.
 */
#include "board/paint_scene.h"

#include <cmath>
#include <optional>

#include "board/board_background.h"
#include "board/glide_morph_p.h"
#include "board/paint_hand.h"
#include "cards/browser_search.h"
#include "library/drawing_art.h"
#include "model/board_width.h"
#include "model/camera_path.h"
#include "render/board_viewport.h"
#include "render/captions.h"
#include "render/element_size.h"
#include "render/item_painter.h"
#include "render/paint_context.h"
#include "render/vignette.h"

namespace tav {

void paint_scene(const BoardTextures& board, GuiContext& gui, gfx::Painter& painter,
                 const Project& project, gfx::Rect rect, float t, bool boil, bool skip_background) {
    // Plans the camera anew on each call, which is the work the overload taking a plan saves.
    paint_scene(board, gui, painter, project, plan_camera(project, item_measure(gui.fonts)), rect,
                t, boil, skip_background);
}

namespace {

// The context keeps a pointer to `textures`, so the caller's texture source must outlive it;
// callers declare the source first. Without `boil` the frame is left empty instead of being set to
// frame 0.
PaintContext scene_context(GuiContext& gui, BoardTextureSource& textures, const Project& project,
                           float t, bool boil) {
    return {.boil_frame = boil ? std::optional(boil_frame(t)) : std::nullopt,
            .fonts = gui.fonts,
            .left_handed = project.left_handed,
            .motion = project.motion,
            .find_drawing = library_drawing,
            .textures = &textures,
            .browser_found = browser_available};
}

BoardViewport scene_view(const Project& project, const BoardState& state, gfx::Rect rect) {
    return {.rect = rect,
            .centre = state.view.center,
            .zoom = state.view.zoom,
            .board_width = board_width(project.shape)};
}

// Paints the items [first, end) of `state` that `layer` holds (layer_holds) when `held`, or
// does not hold when not; where the pen tip of the item being drawn stands.
std::optional<Vec2> paint_items(GuiContext& gui, gfx::Painter& clipped, const PaintContext& context,
                                const BoardViewport& view, const Project& project,
                                const BoardState& state, std::span<const ItemStillness> layer,
                                bool held, std::size_t first, std::size_t end) {
    const bool pen_shown = project.hand != Pen::None;
    std::optional<Vec2> tip;
    for (std::size_t i = first; i < end; ++i) {
        if (layer_holds(layer, i) != held) continue;
        const ItemState& item = state.items[i];
        // Skips items that have not begun, and a NaN progress too.
        if (!(item.progress > 0.0f)) continue;
        const Element& element = project.elements[i];
        // While gliding, the item is replaced by its morph copies, painted as complete elements
        // with the weight expressed as a fade. The branch ends in `continue`, so a gliding item
        // never supplies a pen tip. At progress 1 it is painted normally.
        if (item.progress < 1.0f && item.glide_from) {
            for (const GlideCopy& copy :
                 glide_morph(gui.fonts, element, project.elements[*item.glide_from], item.progress,
                             project.motion, view.board_width, view.zoom)) {
                if (copy.weight > 0.0f)
                    paint_element(clipped, context, view, copy.element, 1.0f, 1.0f - copy.weight,
                                  0.0f, false);
            }
            continue;
        }
        const std::optional<Vec2> item_tip =
            paint_element(clipped, context, view, element, item.progress, item.exit_progress,
                          item.since_drawn, pen_shown);
        // Other items may return a tip as well; only the one the state names as held by the pen
        // counts.
        if (state.pen_item == i) tip = item_tip;
    }
    return tip;
}

// The items `layer` does not hold and the hand, into the clipped painter.
void paint_items_and_hand(const BoardTextures& board, GuiContext& gui, gfx::Painter& clipped,
                          const Project& project, const BoardState& state, gfx::Rect rect, float t,
                          bool boil, std::span<const ItemStillness> layer) {
    BoardTextureSource textures(board, gui.textures);
    const PaintContext context = scene_context(gui, textures, project, t, boil);
    const std::optional<Vec2> tip =
        paint_items(gui, clipped, context, scene_view(project, state, rect), project, state, layer,
                    false, 0, project.elements.size());
    // No tip means no hand in this frame. The hand comes after all the items, so it lies on top
    // even of those later in play order.
    if (tip) {
        // The hand scales with the rect's shorter side: 1920 by 1080 gives 1.15 painter units per
        // hand unit, 960 by 540 gives 0.575.
        const float hand_size = std::fmin(rect.width(), rect.height()) / 1080.0f * 1.15f;
        paint_hand(board, gui, clipped, project, *tip, hand_size, t);
    }
}

}  // namespace

void paint_scene(const BoardTextures& board, GuiContext& gui, gfx::Painter& painter,
                 const Project& project, const CameraPlan& plan, gfx::Rect rect, float t, bool boil,
                 bool skip_background) {
    gfx::Painter clipped = painter.child(rect);
    if (!skip_background)
        paint_board_background(board, project.texture, project.background, clipped, rect);
    BoardState state;
    camera_at(project, plan, t, state);
    // The empty layer holds nothing, so every item counts as not held and is painted here. `state`
    // must already be filled by camera_at.
    paint_items_and_hand(board, gui, clipped, project, state, rect, t, boil, {});
    if (!skip_background && project.vignette) paint_vignette(clipped, rect);
    // Captions come last so that neither the hand nor the vignette covers them.
    if (project.captions) paint_captions(gui.fonts, clipped, project, rect, t);
}

void paint_scene_items(const BoardTextures& board, GuiContext& gui, gfx::Painter& painter,
                       const Project& project, const BoardState& state, gfx::Rect rect, float t,
                       bool boil, std::span<const ItemStillness> layer, std::size_t first) {
    gfx::Painter clipped = painter.child(rect);
    BoardTextureSource textures(board, gui.textures);
    const PaintContext context = scene_context(gui, textures, project, t, boil);
    // Stops at the layer's end because items past it are never held; the layer must therefore be
    // no longer than the project's elements. The returned tip is dropped, as a hand painted here
    // would stay in the layer under later frames.
    paint_items(gui, clipped, context, scene_view(project, state, rect), project, state, layer,
                true, first, layer.size());
}

void paint_scene_over(const BoardTextures& board, GuiContext& gui, gfx::Painter& painter,
                      const Project& project, const BoardState& state, gfx::Rect rect, float t,
                      bool boil, std::span<const ItemStillness> layer) {
    gfx::Painter clipped = painter.child(rect);
    // Starts at item 0 and runs through all elements, picking up the changing ones inside the
    // layer as well as those past its end.
    paint_items_and_hand(board, gui, clipped, project, state, rect, t, boil, layer);
    if (project.captions) paint_captions(gui.fonts, clipped, project, rect, t);
}

// Only answers the question: the painting functions here take `boil` from their caller and do not
// consult this.
bool lines_boil(const Project& project) {
    return project.hand == Pen::Pencil || project.hand == Pen::Chalk ||
           project.texture == Texture::Chalk;
}

}  // namespace tav
