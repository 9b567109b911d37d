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
#include "model/board_width.h"
#include "model/reframe.h"
#include "platform/free_memory.h"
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
    // The short side's board units come out as `short_side` exactly.
    const auto side = [&](float board_units) {
        const float exact = (static_cast<float>(short_side) * board_units) / frame_short_side;
        return saturate_cast<uint32_t>(std::round(exact)) & ~uint32_t{1};
    };
    return {side(board_width(shape)), side(board_height(shape))};
}

OffscreenOutput make_offscreen_renderer(const Project& project, uint32_t quality, Shape shape) {
    OffscreenRenderer renderer;
    // Fonts cannot move: made in place from the returned context.
    renderer.fonts.reset(new FontContext(build_font_context(text_font_families(project.elements))));
    renderer.textures = std::make_unique<gfx::Textures>();
    renderer.board.missing_cards = MissingCards::render;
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

// How far a frame's corners may move in drift_probe_secs, as a share of the frame's width, for it
// to take the drift layer (a drift of 6 % over a short shot moves them about a 500th in a 25th of
// a second): further, the camera travels between shots, where no layer pays for itself.
constexpr float drift_most_shift = 1.0f / 200.0f;
constexpr float drift_probe_secs = 0.04f;  // a frame at 25 fps

// Pixels per frame pixel of the drift layer for frames of `width` × `height`; 0 for none: four
// frames' worth above 1080p would break the export's memory goals.
uint32_t drift_layer_scale(uint32_t width, uint32_t height) {
    return std::size_t{width} * height <= std::size_t{1920} * 1080 ? 2 : 0;
}

// Pixels per frame pixel of the travel layer: its taps are averaged over a blurred frame's
// samples, which hides the softness of resampling at the frame's own size.
constexpr uint32_t travel_layer_scale = 1;

// What frames start from: the items, from the first, they take from a layer, which layer, and the
// base they start from.
struct Settled {
    std::size_t count = 0;
    std::span<const uint8_t> base;
    FrameLayer layer = FrameLayer::none;
};

// Whether `layer` holds the first items of `still` at `boil`, so that it takes the rest by
// painting only the items after its own.
bool leads(const SettledLayer& layer, std::optional<uint32_t> boil,
           std::span<const ItemStillness> still) {
    return layer.boil_frame == boil && layer.items.size() <= still.size() &&
           std::ranges::equal(layer.items, still.first(layer.items.size()));
}

// Paints the items from `from` on that the first `count` of renderer.stillness hold, of `state`
// at `t`, over the layer's pixels, `scale` times the frame per side, and records it as holding
// those.
void paint_settled(OffscreenRenderer& renderer, const Project& project, const BoardState& state,
                   float t, std::size_t from, std::size_t count, SettledLayer& layer,
                   uint32_t scale) {
    const std::span<const ItemStillness> held = std::span(renderer.stillness).first(count);
    if (from < count) {
        run_offscreen_pass(
            renderer,
            [&](GuiContext& gui, gfx::Painter& painter, gfx::Rect screen) {
                prepare_item_textures(renderer.board, gui, project);
                paint_scene_items(renderer.board, gui, painter, project, state, screen, t,
                                  renderer.line_boil, held, from);
            },
            layer.pixels, scale);
    }
    layer.items.assign(held.begin(), held.end());
}

// How far beyond its reach at a drawing's view a held item's pixels may land: the drift and travel
// layers lay it resampled from their own view, each pixel a blend of its neighbouring texels.
constexpr float layer_tap_reach = 2.0f;

bool overlap(const gfx::Rect& a, const gfx::Rect& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

// Where item `i` of `project` can paint at any of the boards `states`, in frame pixels; none when
// one of them has it entering, whose reach is not known ahead. Only for an item some board shows.
std::optional<gfx::Rect> reach_at(OffscreenRenderer& renderer, const Project& project,
                                  std::span<const BoardState> states, std::size_t i) {
    const gfx::Rect screen{
        {0.0f, 0.0f},
        {static_cast<float>(renderer.frame_width), static_cast<float>(renderer.frame_height)}};
    const float across = board_width(project.shape);
    std::optional<gfx::Rect> all;
    for (const BoardState& state : states) {
        const ItemState& item = state.items[i];
        if (!(item.progress > 0.0f) || item.exit_progress >= 1.0f) continue;
        if (item.progress < 1.0f) return std::nullopt;
        const BoardViewport view{.rect = screen,
                                 .centre = state.view.center,
                                 .zoom = state.view.zoom,
                                 .board_width = across};
        const gfx::Rect r =
            entered_item_reach(*renderer.fonts, view, project.elements[i], item.exit_progress,
                               item.since_drawn, project.motion);
        all = all ? gfx::Rect{{std::fmin(all->min.x, r.min.x), std::fmin(all->min.y, r.min.y)},
                              {std::fmax(all->max.x, r.max.x), std::fmax(all->max.y, r.max.y)}}
                  : r;
    }
    return all;
}

// Which items a layer may hold at the boards `states`, into renderer.stillness as layer_holds
// reads it: each item every board agrees shows nothing or rests, unless an item left to the
// frames before it can reach it at some board's view (the frames paint that one over the layer,
// so it would cover what it lay under); up to the first item entering. Returns how many, up to
// the last resting one it holds: blank ones after it paint nothing.
std::size_t plan_layer_items(OffscreenRenderer& renderer, const Project& project,
                             std::span<const BoardState> states) {
    std::vector<ItemStillness>& plan = renderer.stillness;
    std::vector<gfx::Rect>& left = renderer.left_reach;  // the items left to the frames
    plan.clear();
    left.clear();
    std::size_t count = 0;
    for (std::size_t i = 0; i < project.elements.size(); ++i) {
        const Element& element = project.elements[i];
        auto of = [&](const BoardState& state) {
            const ItemState& item = state.items[i];
            return item_stillness(element, item.progress, item.exit_progress, item.since_drawn);
        };
        const ItemStillness first = of(states.front());
        const bool agreed =
            std::ranges::all_of(states.subspan(1), [&](const auto& s) { return of(s) == first; });
        const ItemStillness still = agreed ? first : ItemStillness::changing;
        if (still == ItemStillness::blank || (still == ItemStillness::resting && left.empty())) {
            plan.push_back(still);
            if (still == ItemStillness::resting) count = plan.size();
            continue;
        }
        const std::optional<gfx::Rect> reach = reach_at(renderer, project, states, i);
        if (!reach) break;
        if (still == ItemStillness::resting) {
            const gfx::Rect laid{{reach->min.x - layer_tap_reach, reach->min.y - layer_tap_reach},
                                 {reach->max.x + layer_tap_reach, reach->max.y + layer_tap_reach}};
            if (std::ranges::none_of(left, [&](const gfx::Rect& r) { return overlap(r, laid); })) {
                plan.push_back(still);
                count = plan.size();
                continue;
            }
        }
        plan.push_back(ItemStillness::changing);
        left.push_back(*reach);
    }
    return count;
}

// Brings `layer` (made `scale` times the frame per side if there is none) to the board of `times`
// (renderer.states) at view `at`, the first `count` items of renderer.stillness settled: extended
// when it holds the first of them at `at`, else painted again there.
void bring_layer(OffscreenRenderer& renderer, const Project& project, std::span<const float> times,
                 std::optional<DriftLayer>& layer, Camera at, uint32_t scale,
                 std::optional<uint32_t> boil, std::size_t count) {
    const uint32_t width = renderer.frame_width;
    const uint32_t height = renderer.frame_height;
    const std::span<const ItemStillness> still = std::span(renderer.stillness).first(count);
    std::size_t from = 0;
    if (layer && layer->settled.view == at && leads(layer->settled, boil, still)) {
        from = layer->settled.items.size();
    } else {
        if (!layer) {
            layer.emplace();
            layer->scale = scale;
        }
        const uint32_t s = layer->scale;
        layer->settled.pixels.assign(std::size_t{width} * height * 4 * s * s, 0);
        layer->settled.view = at;
        layer->settled.boil_frame = boil;
    }
    if (from < count) {
        const uint32_t s = layer->scale;
        layer->at_view = renderer.states.front();
        layer->at_view.view = at;
        paint_settled(renderer, project, layer->at_view, times.front(), from, count, layer->settled,
                      s);
        mark_drift_tiles(layer->settled.pixels, width * s, height * s, layer->tiles);
    }
}

// Brings the drift layer to the board of `times` (renderer.states), the first `count` items of
// renderer.stillness settled, for frames that take its items at `view`, at drift_layer_view. No
// items when a tap would fall outside it.
Settled settle_drifting(OffscreenRenderer& renderer, const Project& project,
                        std::span<const float> times, Camera view, std::optional<uint32_t> boil,
                        std::size_t count) {
    const uint32_t width = renderer.frame_width;
    const uint32_t height = renderer.frame_height;
    const float across = board_width(project.shape);
    const uint32_t scale = drift_layer_scale(width, height);
    const Camera at = drift_layer_view(view, width, height, across);
    const DriftMap map = drift_map(at, view, width, height, across, scale);
    if (!drift_taps_inside(map, width, height, scale)) return {0, *renderer.background_layer};
    bring_layer(renderer, project, times, renderer.drifting, at, scale, boil, count);
    DriftLayer& drift = *renderer.drifting;
    drift.map = map;
    drift.composed.resize(std::size_t{width} * height * 4);
    return {count, drift.composed, FrameLayer::drift};
}

// Brings the travel layer to the board of `times` (renderer.states), the first `count` items of
// renderer.stillness settled, at drift_layer_view of the middle drawing's view, with each drawing's
// map (renderer.sample_maps). No items when a drawing's tap would fall outside it.
Settled settle_travelling(OffscreenRenderer& renderer, const Project& project,
                          std::span<const float> times, std::optional<uint32_t> boil,
                          std::size_t count) {
    const Settled none{0, *renderer.background_layer};
    const uint32_t width = renderer.frame_width;
    const uint32_t height = renderer.frame_height;
    const float across = board_width(project.shape);
    const std::span<const BoardState> states(renderer.states.data(), times.size());
    const Camera at = drift_layer_view(states[states.size() / 2].view, width, height, across);
    renderer.sample_maps.clear();
    for (const BoardState& state : states) {
        const DriftMap map = drift_map(at, state.view, width, height, across, travel_layer_scale);
        if (!drift_taps_inside(map, width, height, travel_layer_scale)) return none;
        renderer.sample_maps.push_back(map);
    }
    bring_layer(renderer, project, times, renderer.travelling, at, travel_layer_scale, boil, count);
    renderer.laid.resize(height);
    renderer.touched.resize(height);
    return {count, *renderer.background_layer, FrameLayer::travel};
}

// Brings a layer of settled items to the boards of `times` (renderer.states): the settled layer
// while the camera holds, the drift layer while it drifts, the travel layer for a blurred frame
// while it travels between shots; says how many items, from the first,
// the frames take from it and what they start from. No items when they start from the
// background.
Settled settle_items(OffscreenRenderer& renderer, const Project& project,
                     std::span<const float> times) {
    const Settled none{0, *renderer.background_layer};
    const std::span<const BoardState> states(renderer.states.data(), times.size());
    const Camera view = states.front().view;
    const std::optional<Camera> previous = renderer.last_view;
    renderer.last_view = states.back().view;
    std::optional<uint32_t> boil;
    if (renderer.line_boil) boil = boil_frame(times.front());
    for (std::size_t k = 1; k < times.size(); ++k) {
        if (renderer.line_boil && boil_frame(times[k]) != boil) return none;
    }
    if (!renderer.use_settled_layer) return none;
    // Which layer a frame takes depends on its own time alone, never on the frames drawn before
    // it: drawers that share an export's frames must draw each one alike.
    camera_at(project, *renderer.camera_plan, std::fmax(times.front() - drift_probe_secs, 0.0f),
              renderer.probe);
    const Camera probed = renderer.probe.view;
    const bool still_view =
        std::ranges::all_of(states, [&](const BoardState& s) { return s.view == probed; });
    // Painting every item gives the same bytes as the settled layer.
    const bool held = still_view && previous == view;
    if (still_view && !held) return none;
    // A frame's samples drifting apart too take the drift layer, all at the middle one's view.
    auto near = [&](Camera from, Camera to) {
        return corner_shift(from, to, renderer.frame_width, renderer.frame_height,
                            board_width(project.shape)) <=
               drift_most_shift * static_cast<float>(renderer.frame_width);
    };
    // Boiling lines change eight times a second: a layer at twice the size, painted that often,
    // would cost about what painting every item does.
    const bool resampled = !held && renderer.use_drift_layer && !renderer.line_boil &&
                           drift_layer_scale(renderer.frame_width, renderer.frame_height) > 0;
    const bool drifts = resampled && near(probed, view) && near(view, states.back().view);
    // A blurred frame's drawings, the camera travelling between shots, take the items from one
    // layer, each at its own view: the average hides the resampling.
    const bool travels = resampled && !drifts && times.size() > 1;
    if (!held && !drifts && !travels) return none;

    const std::size_t count = plan_layer_items(renderer, project, states);
    if (count == 0) return none;
    if (drifts) {
        return settle_drifting(renderer, project, times, states[states.size() / 2].view, boil,
                               count);
    }
    if (travels) return settle_travelling(renderer, project, times, boil, count);

    std::optional<SettledLayer>& layer = renderer.settled;
    const bool extends = layer && layer->view == view &&
                         leads(*layer, boil, std::span(renderer.stillness).first(count));
    const std::size_t from = extends ? layer->items.size() : 0;
    if (!extends) {
        if (!layer) layer.emplace();
        layer->pixels = *renderer.background_layer;  // same size: no allocation after the first
        layer->view = view;
        layer->boil_frame = boil;
    }
    paint_settled(renderer, project, states.front(), times.front(), from, count, *layer, 1);
    return {count, layer->pixels, FrameLayer::settled};
}

// Frees the layers other than the one the frame took: another is used again only at a view the
// camera has left, where it is painted anew, so keeping it would only hold up to six frames' worth
// of memory per renderer. Their pages go back to the system at once: glibc would otherwise keep
// them in the drawer's arena, where the next layer of another size can't reuse them, and the
// export would grow with every shot.
void drop_other_layers(OffscreenRenderer& renderer, FrameLayer taken) {
    bool dropped = false;
    auto drop = [&dropped](auto& layer, bool kept) {
        if (kept || !layer) return;
        layer.reset();
        dropped = true;
    };
    drop(renderer.settled, taken == FrameLayer::settled);
    drop(renderer.drifting, taken == FrameLayer::drift);
    drop(renderer.travelling, taken == FrameLayer::travel);
    if (dropped) return_free_memory();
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
    const Settled settled = settle_items(renderer, project, times);
    drop_other_layers(renderer, settled.layer);
    renderer.base = settled.base;
    renderer.frame_layer = settled.layer;
    // The base copy and the finishing run on each band's thread, around its drawing; a drift
    // layer's base is composed there first, each band its own rows.
    const std::span<const uint8_t> base = renderer.base;
    const uint32_t width = renderer.frame_width;
    const std::size_t stride = std::size_t{width} * 4;
    const bool travel = settled.layer == FrameLayer::travel;
    // The travel layer's taps at drawing k's own view over a band's rows, which hold the base.
    auto lay = [&](std::span<uint8_t> rows, uint32_t first_row, uint32_t k) {
        const DriftLayer& layer = *renderer.travelling;
        lay_drift_taps(rows, first_row, width, layer.settled.pixels, layer.tiles, layer.scale,
                       renderer.sample_maps[k],
                       std::span(renderer.laid).subspan(first_row, rows.size() / stride));
    };
    auto fill = [&](std::span<uint8_t> rows, uint32_t first_row) {
        if (settled.layer == FrameLayer::drift) {
            DriftLayer& drift = *renderer.drifting;
            // A finished frame is drawn once and never shows its base: it is composed in place.
            const std::span<uint8_t> into =
                finish ? rows : std::span(drift.composed).subspan(first_row * stride, rows.size());
            compose_drift_rows(into, first_row, *renderer.background_layer, width,
                               drift.settled.pixels, drift.tiles, drift.scale, drift.map);
            if (finish) return;
        }
        const auto from = base.subspan(first_row * stride, rows.size());
        std::ranges::copy(from, rows.begin());
        if (travel) lay(rows, first_row, 0);
    };
    const auto last = static_cast<uint32_t>(times.size() - 1);
    auto after = [&](std::span<uint8_t> rows, uint32_t first_row, uint32_t k,
                     std::span<const WrittenColumns> written) {
        // Where the drawing or the layer's taps wrote.
        std::span<const WrittenColumns> changed = written;
        if (travel) {
            const std::span<WrittenColumns> both =
                std::span(renderer.touched).subspan(first_row, written.size());
            const std::span<const WrittenColumns> laid =
                std::span(renderer.laid).subspan(first_row, written.size());
            for (std::size_t r = 0; r < both.size(); ++r) {
                both[r] = {std::min(written[r].first, laid[r].first),
                           std::max(written[r].last, laid[r].last)};
            }
            changed = both;
        }
        if (finish) finish_offscreen_rows(renderer, rows, first_row);
        drawn(rows, first_row, k, changed);
        if (k == last) return;
        // The next drawing starts from the base: it comes back where this one wrote.
        const uint8_t* from = base.data() + first_row * stride;
        for_each_written_run(changed, stride, [&](std::size_t at, std::size_t bytes) {
            std::memcpy(rows.data() + at, from + at, bytes);
        });
        if (travel) lay(rows, first_row, k + 1);
    };
    run_offscreen_passes(
        renderer, static_cast<uint32_t>(times.size()),
        [&](GuiContext& gui, gfx::Painter& painter, gfx::Rect screen, uint32_t k) {
            // The items' textures do not depend on the time: the first pass loads them for all.
            if (k == 0) prepare_item_textures(renderer.board, gui, project);
            paint_scene_over(renderer.board, gui, painter, project, renderer.states[k], screen,
                             times[k], renderer.line_boil,
                             std::span(renderer.stillness).first(settled.count));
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
