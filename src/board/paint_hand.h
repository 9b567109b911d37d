#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "board/board_textures.h"
#include "board/gui_context.h"
#include "gfx/painter.h"
#include "model/project.h"
#include "render/drawn_hand.h"
#include "render/thorvg/vector_picture.h"

namespace tav {

// The hand that holds the pen, with the pen's tip on `tip` (painter units). `size` is painter
// units per hand unit at hand size 1 and `t` the board time in seconds. The project's hand_look
// picks the figure: Classic and Cartoon the drawn hand, Realistic the shaded hand, Asset the
// gallery picture named by hand_asset (the first row for an unknown id), Photo the user's own
// picture. Nothing at all for pen None. Whenever a picture cannot be shown the drawn hand stands
// in at the same point and size, and when that is for want of a vector engine `wants_engine` is
// set. Pictures are textures made once per key (gallery pictures, vector frames at pixel sizes in
// steps of 32, the facts of an own vector hand); a raster photo is decoded ahead by the texture
// preparation, never here. Runs on the painting thread.
void paint_hand(const BoardTextures& board, GuiContext& gui, gfx::Painter& painter,
                const Project& project, Vec2 tip, float size, float t);

// The project's hand settings at `t` seconds.
HandStyle hand_style(const Project& project, float t);

// The drawn hand in place of a vector picture, first setting `wants_engine` when no engine is
// loaded.
void paint_fallback_hand(const BoardTextures& board, gfx::Painter& painter, Vec2 tip, float size,
                         const HandStyle& style);

// The pixel size a vector hand `pixels` pixels long is rendered at: a multiple of 32 at or above
// it, at least 64 and at most 1536 (a negative or NaN length gives 64, an infinite one 1536).
uint32_t hand_pixel_size(float pixels);

// The frame of an own vector hand at `t` seconds: 0 for a still picture, else
// fmod(floor(t × rate), frames) with rate = frames / duration, or 30 without a duration, so the
// animation loops with the board time.
float hand_frame_position(const VectorInfo& info, float t);

}  // namespace tav
