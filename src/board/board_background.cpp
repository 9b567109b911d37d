/*
 * Makes the grain image on the CPU and paints board backgrounds with it. One generator state runs
 * through board_grain, first for the lattice and then for each texel, so changing the order of
 * draws changes the picture. Painting puts down an opaque fill, then a tinted grain rectangle
 * whose texture coordinates can pass 1.
 */
#include "board/board_background.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/saturate.h"

namespace tav {
namespace {

constexpr uint32_t lattice_side = 16;

// The sRGB byte of a linear share of white, as the grain's premultiplied colour.
uint8_t srgb_byte(float linear) {
    if (linear <= 0.0f) return 0;
    // The sRGB curve scaled by 255: 12.92, 1.055 and 0.055 become 3294.6, 269.025 and 14.025. The
    // added 0.5 turns the later truncation into rounding; linear 1 gives 255.5, stored as 255.
    const float encoded = linear <= 0.0031308f
                              ? 3294.6f * linear + 0.5f
                              : 269.025f * std::pow(linear, 1.0f / 2.4f) - 14.025f + 0.5f;
    return saturate_cast<uint8_t>(std::clamp(std::trunc(encoded), 0.0f, 255.0f));
}

// Where texel `i` of an axis falls on the lattice: its two cells and the smoothstep weight.
struct LatticeStep {
    uint32_t first;
    uint32_t second;
    float weight;
};

LatticeStep lattice_step(uint32_t i) {
    // One cell spans 16 texels. Texel 250 gives 15.625: first cell 15, second wrapped to 0, weight
    // (3 - 1.25) * 0.390625, about 0.684. That wrap joins the tile's opposite edges.
    const float f = static_cast<float>(i) * (1.0f / 256.0f) * 16.0f;
    const auto first = static_cast<uint32_t>(std::floor(f)) % lattice_side;
    const float t = f - std::trunc(f);
    return {first, (first + 1) % lattice_side, (3.0f - 2.0f * t) * t * t};
}

}  // namespace

// The state must start nonzero, since zero only ever yields zero. States close to 2^32 round up to
// it as floats, so 1 itself can be returned.
float next_grain_draw(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) * 0x1p-32f;
}

gfx::ColorImage board_grain() {
    uint32_t state = grain_seed;
    std::array<std::array<float, lattice_side>, lattice_side> lattice{};
    for (auto& row : lattice) {
        for (float& value : row)
            value = next_grain_draw(state);
    }
    gfx::ColorImage image{.width = grain_side, .height = grain_side, .pixels = {}};
    image.pixels.reserve(std::size_t{grain_side} * grain_side);
    for (uint32_t y = 0; y < grain_side; ++y) {
        const LatticeStep row = lattice_step(y);
        for (uint32_t x = 0; x < grain_side; ++x) {
            const LatticeStep column = lattice_step(x);
            const float top =
                lattice[row.first][column.first] +
                (lattice[row.first][column.second] - lattice[row.first][column.first]) *
                    column.weight;
            const float bottom =
                lattice[row.second][column.first] +
                (lattice[row.second][column.second] - lattice[row.second][column.first]) *
                    column.weight;
            const float n = top + (bottom - top) * row.weight;
            const float v = 0.15f * n + 0.85f * next_grain_draw(state);
            // The power pulls middle values down: v = 0.5 gives about 96.6, stored as 96.
            const auto alpha = static_cast<uint8_t>(
                std::trunc(std::clamp(255.0f * std::pow(v, 1.4f), 0.0f, 255.0f)));
            const uint8_t c = srgb_byte(static_cast<float>(alpha) / 255.0f);
            image.pixels.push_back({c, c, c, alpha});
        }
    }
    return image;
}

float grain_tile(gfx::Rect rect) {
    const float short_side = std::fmin(rect.width(), rect.height());
    // A short side of 540 gives 128; from 270 downwards the result stays 64.
    return 256.0f * std::fmax(short_side / 1080.0f, 0.25f);
}

gfx::Color32 grain_tint(Texture texture, Rgb background) {
    if (texture == Texture::Chalk) return {90, 90, 90, 26};
    // Weighted brightness, where exactly 128 still counts as dark. Pure red weighs 76.5 and so
    // gets the light tint.
    const float light = (0.3f * background.r + 0.59f * background.g) + 0.11f * background.b;
    return light > 128.0f ? gfx::Color32{0, 0, 0, 12} : gfx::Color32{66, 66, 66, 14};
}

void paint_board_background(const BoardTextures& board, Texture texture, Rgb background,
                            gfx::Painter& painter, gfx::Rect rect) {
    painter.add_rect(rect, 0.0f, {background.r, background.g, background.b, 255});
    if (texture == Texture::Clean || !board.grain) return;
    const float tile = grain_tile(rect);
    // A 1920 by 1080 rectangle has a tile of 256, so the coordinates run to 7.5 and 4.21875
    // repeats.
    painter.add_textured_rect(board.grain->texture().id, rect,
                              {{0.0f, 0.0f}, {rect.width() / tile, rect.height() / tile}},
                              grain_tint(texture, background));
}

}  // namespace tav
