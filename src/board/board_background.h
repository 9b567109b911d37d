#pragma once

#include "board/board_textures.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "gfx/textures.h"
#include "model/enums.h"
#include "model/project.h"

namespace tav {

// The paper grain: 256 × 256 premultiplied white texels whose alpha is value noise over a 16 × 16
// lattice mixed with per-texel noise, from a fixed xorshift sequence, so every board gets the same
// grain and it tiles without seams.
inline constexpr uint32_t grain_side = 256;
gfx::ColorImage board_grain();

// The next draw of the grain's xorshift generator, 0..1 inclusive.
float next_grain_draw(uint32_t& state);
inline constexpr uint32_t grain_seed = 0x2545F491u;

// Screen units the grain's 256 texels cover: 256 on a board whose short side is 1080, in
// proportion otherwise, never below 64.
float grain_tile(gfx::Rect rect);

// What the grain is multiplied by: faint light on chalk and dark boards, faint dark on light
// paper. Premultiplied.
gfx::Color32 grain_tint(Texture texture, Rgb background);

// Fills `rect` with the background colour and, unless the board is Clean or no grain has been
// made yet, lays the grain over it, fixed to the rectangle.
void paint_board_background(const BoardTextures& board, Texture texture, Rgb background,
                            gfx::Painter& painter, gfx::Rect rect);

}  // namespace tav
