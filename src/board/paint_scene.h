#pragma once

#include <cstddef>
#include <span>

#include "board/board_textures.h"
#include "board/gui_context.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "model/camera_path.h"
#include "model/project.h"
#include "render/item_painter.h"

namespace tav {

// Paints the project's board at `t` seconds into `rect`, clipped to it: the background, every item
// in play order at its state at t (a Glide entrance as a morph from its source), the hand at the
// pen tip of the item being drawn, the vignette and the captions. With `boil` the lines' wobble
// changes eight times a second; with `skip_background` neither background nor vignette is painted
// (a frame renderer that lays them itself). Everything is rebuilt from the project: nothing is
// kept between calls. Reads textures prepared by prepare_item_textures; the caller begins the
// fonts' frame. Runs on the thread that owns `board` and the fonts.
void paint_scene(const BoardTextures& board, GuiContext& gui, gfx::Painter& painter,
                 const Project& project, gfx::Rect rect, float t, bool boil, bool skip_background);

// The same with the project's camera plan built by the caller (plan_camera over the same fonts'
// measure), for a caller that paints many frames of one project.
void paint_scene(const BoardTextures& board, GuiContext& gui, gfx::Painter& painter,
                 const Project& project, const CameraPlan& plan, gfx::Rect rect, float t, bool boil,
                 bool skip_background);

// Whether a layer of items that frames paint over holds item `i`: `layer` gives, in play order, a
// blank or resting item it holds, or `changing` for one it leaves to the frames, which also paint
// every item past its end.
inline bool layer_holds(std::span<const ItemStillness> layer, std::size_t i) {
    return i < layer.size() && layer[i] != ItemStillness::changing;
}

// The items from `first` on that `layer` holds, of `state`, the board at `t` seconds (camera_at),
// in play order, and nothing else: a layer of items that later frames paint over.
void paint_scene_items(const BoardTextures& board, GuiContext& gui, gfx::Painter& painter,
                       const Project& project, const BoardState& state, gfx::Rect rect, float t,
                       bool boil, std::span<const ItemStillness> layer, std::size_t first);

// The scene of `state` at `t` over what the target already holds: the items `layer` does not
// hold, the hand and the captions; no background or vignette. Over the background with the items
// it holds (paint_scene_items), it paints what paint_scene does without its background, as long
// as no item it leaves out reaches a later one it holds.
void paint_scene_over(const BoardTextures& board, GuiContext& gui, gfx::Painter& painter,
                      const Project& project, const BoardState& state, gfx::Rect rect, float t,
                      bool boil, std::span<const ItemStillness> layer);

// Whether the project's lines boil: drawn with a pencil or chalk, or on a chalk board.
bool lines_boil(const Project& project);

}  // namespace tav
