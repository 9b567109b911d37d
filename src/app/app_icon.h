#pragma once

#include <cstdint>
#include <vector>

namespace tav {

// The program's icon drawn at `size` × `size` pixels: an orange rounded tile with a whiteboard on
// an easel, a dark wavy ink line on the board and a gold dot at the line's right end. RGBA bytes,
// 8 bits a channel, rows from the top. The layers are composited over transparent black and the
// colour is written as composited, so on the tile's anti-aliased rim (alpha below 255) it is the
// tile colour scaled by the alpha and reads a little darker. Every shape is a signed distance with
// one-pixel anti-aliasing, in 32-bit float arithmetic; bytes are truncated, not rounded. A size of
// 0 gives no bytes.
std::vector<uint8_t> draw_app_icon(uint32_t size);

}  // namespace tav
