#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "board/board_textures.h"
#include "gfx/png.h"

namespace tav {

// The three looks a picture passes through before it shows in colour, each at the picture's size
// scaled to fit 1024 pixels (never enlarged), unmultiplied RGBA.
struct StageImages {
    gfx::RgbaImage mask;    // white, the picture's own alpha
    gfx::RgbaImage sketch;  // dark outlines and dark areas, ink (30, 30, 34)
    gfx::RgbaImage gray;    // the picture's grey value, its own alpha
};

// The stage images of `picture` (unmultiplied RGBA, each side at least 1). A picture longer than
// 1024 pixels is first scaled by s = min(1024 / long side, 1) in 32-bit floats, each side
// truncated and at least 1, with a separable triangle filter. Made a row at a time: besides the
// three images it holds only a few rows and the filter's taps.
StageImages make_stage_images(const gfx::RgbaImage& picture);

// The Sobel gradient magnitude at (x, y) of a width × height grid, row after row; neighbours past
// the border are the border's own values.
float edge_strength(std::span<const float> grid, uint32_t width, uint32_t height, uint32_t x,
                    uint32_t y);

// Registers the stage images of `picture` under `key` followed by "#mask", "#sketch" and "#gray",
// and under `key` itself the whole picture when `register_picture` is set, else an empty entry.
// Without a picture `key` gets an empty entry and no stage images are made.
void build_stage_images(BoardTextures& board, gfx::Textures& store, std::string_view key,
                        const gfx::RgbaImage* picture, bool register_picture);

// Removes what build_stage_images registered under `key` (the key and its three stage images), so
// the next preparation reads the source afresh and no stage of the old picture outlives it.
void forget_stage_images(BoardTextures& board, std::string_view key);

}  // namespace tav
