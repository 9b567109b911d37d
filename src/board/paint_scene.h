#pragma once

#include "board/board_textures.h"
#include "board/gui_context.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "model/camera_path.h"
#include "model/project.h"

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

// Whether the project's lines boil: drawn with a pencil or chalk, or on a chalk board.
bool lines_boil(const Project& project);

}  // namespace tav
