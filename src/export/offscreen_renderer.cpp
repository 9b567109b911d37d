#include "export/offscreen_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "base/saturate.h"
#include "board/board_background.h"
#include "board/paint_scene.h"
#include "board/prepare_textures.h"
#include "export/offscreen_pass_p.h"
#include "model/reframe.h"
#include "render/element_size.h"
#include "render/vignette.h"

namespace tav {
namespace {

constexpr uint32_t smallest_side = 90;
constexpr uint32_t largest_side = 4320;

// Builds the layers made once per output: the background with every item's textures loaded, and
// the vignette as a mask (the red byte of a white frame the vignette painted over).
void build_layers(OffscreenRenderer& renderer, const Project& project) {
    const std::size_t pixels = std::size_t{renderer.frame_width} * renderer.frame_height;
    std::vector<uint8_t> background(pixels * 4, 0);
    run_offscreen_pass(
        renderer,
        [&](GuiContext& gui, gfx::Painter& painter, gfx::Rect screen) {
            prepare_item_textures(renderer.board, gui, project);
            paint_board_background(renderer.board, project.texture, project.background, painter,
                                   screen);
        },
        background);
    renderer.background_layer = std::move(background);
    if (!project.vignette) return;

    std::vector<uint8_t> white(pixels * 4, 255);
    run_offscreen_pass(
        renderer,
        [](GuiContext&, gfx::Painter& painter, gfx::Rect screen) {
            paint_vignette(painter, screen);
        },
        white);
    std::vector<uint8_t> mask(pixels);
    for (std::size_t i = 0; i < pixels; ++i)
        mask[i] = white[i * 4];
    renderer.vignette_mask = std::move(mask);
}

}  // namespace

FrameSize offscreen_frame_size(uint32_t quality, Shape shape) {
    const uint32_t raised = quality <= smallest_side ? smallest_side : quality;
    const uint32_t short_side = std::min(raised & ~uint32_t{1}, largest_side);
    const float long_exact = (static_cast<float>(short_side) * 1920.0f) / 1080.0f;
    const uint32_t long_side = saturate_cast<uint32_t>(std::round(long_exact)) & ~uint32_t{1};
    switch (shape) {
        case Shape::Tall:
            return {short_side, long_side};
        case Shape::Square:
            return {short_side, short_side};
        case Shape::Wide:
        default:
            return {long_side, short_side};
    }
}

OffscreenOutput make_offscreen_renderer(const Project& project, uint32_t quality, Shape shape) {
    OffscreenRenderer renderer;
    // Fonts cannot move: made in place from the returned context.
    renderer.fonts.reset(new FontContext(build_font_context(text_font_families(project.elements))));
    renderer.textures = std::make_unique<gfx::Textures>();
    renderer.board.render_cards_now = true;
    Project reframed = reframe_project(project, shape, item_measure(*renderer.fonts));
    const FrameSize size = offscreen_frame_size(quality, reframed.shape);
    renderer.frame_width = size.width;
    renderer.frame_height = size.height;
    renderer.line_boil = reframed.hand == Pen::Pencil || reframed.hand == Pen::Chalk ||
                         reframed.texture == Texture::Chalk;
    return {std::move(renderer), std::move(reframed)};
}

void finish_offscreen_frame(std::span<uint8_t> pixels, std::span<const uint8_t> mask) {
    // Every blur sample pays for this, so four pixels go at once in 16-bit lanes. The alpha lane
    // is multiplied by 255, which the rounding division gives back unchanged, then set.
    using Bytes16 = uint8_t __attribute__((vector_size(16)));
    using Words16 = uint16_t __attribute__((vector_size(32)));
    constexpr Bytes16 opaque{0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    const std::size_t count = pixels.size() / 4;
    uint8_t* texel = pixels.data();
    const std::size_t masked = std::min(count, mask.size());
    std::size_t i = 0;
    for (; i + 4 <= masked; i += 4) {
        Bytes16 shades;
        std::memset(&shades, 255, sizeof shades);
        std::memcpy(&shades, mask.data() + i, 4);
        const Bytes16 spread =
            __builtin_shufflevector(shades, shades, 0, 0, 0, 4, 1, 1, 1, 4, 2, 2, 2, 4, 3, 3, 3, 4);
        Bytes16 four;
        std::memcpy(&four, texel + i * 4, sizeof four);
        const Words16 v =
            __builtin_convertvector(four, Words16) * __builtin_convertvector(spread, Words16) + 128;
        four = __builtin_convertvector((v + (v >> 8)) >> 8, Bytes16) | opaque;
        std::memcpy(texel + i * 4, &four, sizeof four);
    }
    for (; i < masked; ++i) {
        const uint32_t m = mask[i];
        uint8_t* pixel = texel + i * 4;
        for (std::size_t c = 0; c < 3; ++c) {
            const uint32_t v = pixel[c] * m + 128;
            pixel[c] = static_cast<uint8_t>((v + (v >> 8)) >> 8);
        }
        pixel[3] = 255;
    }
    for (; i < count; ++i)
        texel[i * 4 + 3] = 255;
}

void draw_offscreen_frame_into(OffscreenRenderer& renderer, const Project& project, float t,
                               std::span<uint8_t> frame, BandTask finished) {
    if (frame.size() != std::size_t{renderer.frame_width} * renderer.frame_height * 4) {
        throw std::invalid_argument("the frame is not the renderer's size");
    }
    if (!renderer.background_layer) build_layers(renderer, project);
    // The background copy and the finishing run on each band's thread, around its drawing.
    const std::span<const uint8_t> background = *renderer.background_layer;
    const std::span<const uint8_t> mask = renderer.vignette_mask
                                              ? std::span<const uint8_t>(*renderer.vignette_mask)
                                              : std::span<const uint8_t>();
    const std::size_t stride = std::size_t{renderer.frame_width} * 4;
    auto fill = [&](std::span<uint8_t> rows, uint32_t first_row) {
        const auto from = background.subspan(first_row * stride, rows.size());
        std::ranges::copy(from, rows.begin());
    };
    auto finish = [&](std::span<uint8_t> rows, uint32_t first_row) {
        finish_offscreen_frame(
            rows, mask.empty() ? mask : mask.subspan(first_row * stride / 4, rows.size() / 4));
        finished(rows, first_row);
    };
    run_offscreen_pass(renderer,
                       [&](GuiContext& gui, gfx::Painter& painter, gfx::Rect screen) {
                           prepare_item_textures(renderer.board, gui, project);
                           paint_scene(renderer.board, gui, painter, project, screen, t,
                                       renderer.line_boil, true);
                       },
                       frame, {fill, finish});
}

std::vector<uint8_t> draw_offscreen_frame(OffscreenRenderer& renderer, const Project& project,
                                          float t) {
    std::vector<uint8_t> frame(std::size_t{renderer.frame_width} * renderer.frame_height * 4);
    draw_offscreen_frame_into(renderer, project, t, frame);
    return frame;
}

}  // namespace tav
