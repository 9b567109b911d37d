#include "export/offscreen_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/saturate.h"
#include "board/board_background.h"
#include "board/paint_scene.h"
#include "board/prepare_textures.h"
#include "export/export_settings.h"
#include "export/offscreen_pass_p.h"
#include "model/reframe.h"
#include "render/element_size.h"
#include "render/paint_context.h"
#include "render/vignette.h"

namespace tav {
namespace {

// Builds the layers made once per output: the background with every item's textures loaded, and
// the vignette as a mask (the red byte of a white frame the vignette painted over); and the camera
// plan.
void build_layers(OffscreenRenderer& renderer, const Project& project) {
    renderer.camera_plan = plan_camera(project, item_measure(*renderer.fonts));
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
    const uint32_t raised = std::max(quality, still_quality.least);
    const uint32_t short_side = std::min(raised & ~uint32_t{1}, still_quality.most);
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
    renderer.line_boil = lines_boil(reframed);
    return {std::move(renderer), std::move(reframed)};
}

void finish_offscreen_frame(std::span<uint8_t> pixels, std::span<const uint8_t> mask) {
    const std::size_t count = pixels.size() / 4;
    uint8_t* texel = pixels.data();
    const std::size_t masked = std::min(count, mask.size());
    std::size_t i = 0;
#ifdef __SSE2__
    // Every blur sample pays for this, so four pixels go at once in 16-bit lanes. The alpha lane
    // is multiplied by 255, which the rounding division gives back unchanged, then set.
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i half = _mm_set1_epi16(128);
    for (; i + 4 <= masked; i += 4) {
        uint32_t shades;
        std::memcpy(&shades, mask.data() + i, 4);
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(shades));
        const __m128i doubled = _mm_unpacklo_epi8(bytes, bytes);
        const __m128i spread = _mm_or_si128(_mm_unpacklo_epi16(doubled, doubled), opaque);
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texel + i * 4));
        auto scale = [&](__m128i values, __m128i by) {
            const __m128i v = _mm_add_epi16(_mm_mullo_epi16(values, by), half);
            return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
        };
        const __m128i low = scale(_mm_unpacklo_epi8(four, zero), _mm_unpacklo_epi8(spread, zero));
        const __m128i high = scale(_mm_unpackhi_epi8(four, zero), _mm_unpackhi_epi8(spread, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(texel + i * 4),
                         _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
#endif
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

namespace {

// Brings the settled layer to the boards of `times` (renderer.states) and says how many items,
// from the first, the frames take from it; 0 when they start from the background.
std::size_t settle_items(OffscreenRenderer& renderer, const Project& project,
                         std::span<const float> times) {
    const std::span<const BoardState> states(renderer.states.data(), times.size());
    const Camera view = states.front().view;
    const bool held = renderer.last_view == view;
    renderer.last_view = states.back().view;
    std::optional<uint32_t> boil;
    if (renderer.line_boil) boil = boil_frame(times.front());
    for (std::size_t k = 1; k < times.size(); ++k) {
        if (!(states[k].view == view)) return 0;
        if (renderer.line_boil && boil_frame(times[k]) != boil) return 0;
    }
    if (!renderer.use_settled_layer || !held) return 0;

    // The items every board agrees rest (or show nothing), up to the first one that changes.
    std::vector<ItemStillness>& still = renderer.stillness;
    still.clear();
    std::size_t count = 0;  // up to the last resting one: blank ones after it paint nothing
    for (std::size_t i = 0; i < project.elements.size(); ++i) {
        const Element& element = project.elements[i];
        auto of = [&](const BoardState& state) {
            const ItemState& item = state.items[i];
            return item_stillness(element, item.progress, item.exit_progress, item.since_drawn);
        };
        const ItemStillness first = of(states.front());
        if (first == ItemStillness::changing) break;
        if (!std::ranges::all_of(states.subspan(1), [&](const auto& s) { return of(s) == first; }))
            break;
        still.push_back(first);
        if (first == ItemStillness::resting) count = still.size();
    }
    if (count == 0) return 0;

    std::optional<SettledLayer>& layer = renderer.settled;
    const bool extends =
        layer && layer->view == view && layer->boil_frame == boil && layer->items.size() <= count &&
        std::ranges::equal(layer->items, std::span(still).first(layer->items.size()));
    const std::size_t from = extends ? layer->items.size() : 0;
    if (!extends) {
        if (!layer) layer.emplace();
        layer->pixels = *renderer.background_layer;  // same size: no allocation after the first
        layer->view = view;
        layer->boil_frame = boil;
    }
    if (from < count) {
        run_offscreen_pass(
            renderer,
            [&](GuiContext& gui, gfx::Painter& painter, gfx::Rect screen) {
                prepare_item_textures(renderer.board, gui, project);
                paint_scene_items(renderer.board, gui, painter, project, states.front(), screen,
                                  times.front(), renderer.line_boil, from, count);
            },
            layer->pixels);
    }
    layer->items.assign(still.begin(), still.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

// The board at each of `times` into `scratch`, band by band, finished or not; `drawn` takes each
// band once drawing k is in it.
void draw_boards(OffscreenRenderer& renderer, const Project& project, std::span<const float> times,
                 std::span<uint8_t> scratch, bool finish, DrawingTask drawn) {
    if (scratch.size() != std::size_t{renderer.frame_width} * renderer.frame_height * 4) {
        throw std::invalid_argument("the frame is not the renderer's size");
    }
    if (!renderer.background_layer) build_layers(renderer, project);
    let_go_unused_frames(renderer.board);
    if (renderer.states.size() < times.size()) renderer.states.resize(times.size());
    for (std::size_t k = 0; k < times.size(); ++k)
        camera_at(project, *renderer.camera_plan, times[k], renderer.states[k]);
    const std::size_t settled = settle_items(renderer, project, times);
    renderer.base = settled > 0 ? std::span<const uint8_t>(renderer.settled->pixels)
                                : std::span<const uint8_t>(*renderer.background_layer);
    // The base copy and the finishing run on each band's thread, around its drawing.
    const std::span<const uint8_t> base = renderer.base;
    const std::size_t stride = std::size_t{renderer.frame_width} * 4;
    auto fill = [&](std::span<uint8_t> rows, uint32_t first_row) {
        const auto from = base.subspan(first_row * stride, rows.size());
        std::ranges::copy(from, rows.begin());
    };
    const auto last = static_cast<uint32_t>(times.size() - 1);
    auto after = [&](std::span<uint8_t> rows, uint32_t first_row, uint32_t k,
                     std::span<const WrittenColumns> written) {
        if (finish) finish_offscreen_rows(renderer, rows, first_row);
        drawn(rows, first_row, k, written);
        if (k == last) return;
        // The next drawing starts from the base: it comes back where this one wrote.
        const uint8_t* from = base.data() + first_row * stride;
        for_each_written_run(written, stride, [&](std::size_t at, std::size_t bytes) {
            std::memcpy(rows.data() + at, from + at, bytes);
        });
    };
    run_offscreen_passes(
        renderer, static_cast<uint32_t>(times.size()),
        [&](GuiContext& gui, gfx::Painter& painter, gfx::Rect screen, uint32_t k) {
            // The items' textures do not depend on the time: the first pass loads them for all.
            if (k == 0) prepare_item_textures(renderer.board, gui, project);
            paint_scene_over(renderer.board, gui, painter, project, renderer.states[k], screen,
                             times[k], renderer.line_boil, settled);
        },
        scratch, fill, after);
}

}  // namespace

void finish_offscreen_rows(const OffscreenRenderer& renderer, std::span<uint8_t> rows,
                           uint32_t first_row) {
    const std::size_t first_pixel = std::size_t{first_row} * renderer.frame_width;
    finish_offscreen_frame(rows, renderer.vignette_mask
                                     ? std::span<const uint8_t>(*renderer.vignette_mask)
                                           .subspan(first_pixel, rows.size() / 4)
                                     : std::span<const uint8_t>());
}

void draw_offscreen_frame_into(OffscreenRenderer& renderer, const Project& project, float t,
                               std::span<uint8_t> frame, BandTask finished) {
    auto whole = [&finished](std::span<uint8_t> rows, uint32_t first_row, uint32_t,
                             std::span<const WrittenColumns>) { finished(rows, first_row); };
    draw_boards(renderer, project, std::span(&t, 1), frame, true, whole);
}

void draw_offscreen_samples(OffscreenRenderer& renderer, const Project& project,
                            std::span<const float> times, std::span<uint8_t> scratch,
                            DrawingTask drawn) {
    draw_boards(renderer, project, times, scratch, false, drawn);
}

std::vector<uint8_t> draw_offscreen_frame(OffscreenRenderer& renderer, const Project& project,
                                          float t) {
    std::vector<uint8_t> frame(std::size_t{renderer.frame_width} * renderer.frame_height * 4);
    draw_offscreen_frame_into(renderer, project, t, frame);
    return frame;
}

}  // namespace tav
