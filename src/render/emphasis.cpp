/*
 * Works out how an item moves and is marked after its entrance, from the time `t` alone, with
 * nothing kept between frames. `apply_settle_and_emphasis` alters the transform, while the
 * highlight and the marks are painted as separate shapes around the item's box. Both shapes grow
 * through `grown`, and `paint_mark` takes its line from `mark_points`. `emphasis_still_after`
 * reads the same durations as the animations, so a changed duration reaches both.
 */
#include "render/emphasis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "base/saturate.h"
#include "model/easing.h"
#include "model/effects.h"
#include "model/emphasis_reach.h"
#include "render/board_viewport.h"
#include "render/item_colours.h"
#include "render/motion_table.h"
#include "render/pen_stroke.h"

namespace tav {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

constexpr float settle_secs = 0.4f;
constexpr float pulse_beats = 1.1f;  // a second
constexpr float wiggle_turn = 0.06f;
constexpr float wiggle_rate = 11.0f;  // radians of the rocking a second
constexpr float wiggle_decay = 0.6f;
constexpr float wiggle_floor = 0.25f;  // the rocking never dies below this share
constexpr float float_height = 16.0f;  // board units
constexpr float float_rate = 2.2f;

// The highlight bar's corner, in board units; its grow time.
constexpr float highlight_corner = 4.0f;
constexpr float highlight_secs = 0.5f;

// The marks: their draw time, point counts, and how far past a whole turn the circle runs.
constexpr float mark_secs = 0.7f;
// Neither point count may exceed `max_mark_points`, because `mark_points` writes into an array of
// that size without a bounds check.
constexpr std::size_t underline_points = 25;
constexpr std::size_t circle_points = 61;
constexpr float circle_turns = 1.08f;
// In painter units, not board units: it is a floor on the width after scaling.
constexpr float min_mark_width = 1.5f;
constexpr float mark_wavelength = 40.0f;

// Marks are painted level.
constexpr float mark_end_width = 0.45f;
constexpr uint32_t mark_seed_step = 31;

// The negated comparison makes NaN count as still too; `t < 0` would let it through.
bool still(float t) {
    return !(t >= 0.0f);
}

// How far a mark that grows in over `secs` has come.
float grown(float t, float secs) {
    return still(t) ? 1.0f : smooth(t / secs);
}

}  // namespace

void apply_settle_and_emphasis(ItemTransform& transform, const ItemGeometry& item,
                               const Element& element, Reveal reveal, float t, Motion motion) {
    if (still(t)) return;
    const bool drawn = effect(reveal).hand_draws;
    // Half a sine wave: the scale leaves 1, peaks at 0.2 s and is back at 1 by 0.4 s, so the swell
    // ends without a jump. It assigns the scale, so it has to come before Pulse, which multiplies.
    if (drawn && !std::holds_alternative<Text>(element.kind) && t < settle_secs) {
        transform.scale = 1.0f + std::sin(pi * t / settle_secs) * motion_feel(motion).settle;
    }
    switch (element.emphasis) {
        case Emphasis::Pulse:
            transform.scale *= 1.0f + pulse_depth * std::sin(2.0f * pi * t * pulse_beats);
            break;
        case Emphasis::Wiggle:
            // Built on the item's own rotation, so it replaces any turn already in the transform.
            // The decay reaches its floor of 0.25 after about 2.3 s, leaving a steady rock of
            // 0.015 radians.
            transform.rotation =
                item.rotation + wiggle_turn * std::sin(wiggle_rate * t) *
                                    std::fmax(std::exp(-wiggle_decay * t), wiggle_floor);
            break;
        case Emphasis::Float:
            transform.centre.y += float_height * item.pixels_per_unit * std::sin(float_rate * t);
            break;
        case Emphasis::None:
        case Emphasis::Underline:
        case Emphasis::Circle:
        case Emphasis::Highlight:
            break;
    }
}

std::optional<float> emphasis_still_after(const Element& element, Reveal reveal) {
    const bool drawn = effect(reveal).hand_draws;
    const float settled = drawn && !std::holds_alternative<Text>(element.kind) ? settle_secs : 0.0f;
    switch (element.emphasis) {
        case Emphasis::Pulse:
        case Emphasis::Wiggle:
        case Emphasis::Float:
            return std::nullopt;
        case Emphasis::Highlight:
            // The later end counts: a drawn item settles by 0.4 s, but its bar grows until 0.5 s.
            return std::fmax(settled, highlight_secs);
        case Emphasis::Underline:
        case Emphasis::Circle:
            return std::fmax(settled, mark_secs);
        case Emphasis::None:
            break;
    }
    return settled;
}

void paint_highlight(gfx::Painter& painter, gfx::Rect box, float pixels_per_unit, float t,
                     float alpha) {
    const float g = grown(t, highlight_secs);
    if (!(g > 0.0f)) return;
    const float s = pixels_per_unit;
    const float x0 = box.min.x - highlight_side * s;
    // The left edge stays put and the width scales with `g`: a box 100 wide at one painter unit
    // per board unit has a full bar of 116, so half grown it is 58.
    const gfx::Rect bar{
        {x0, box.min.y - highlight_top * s},
        {x0 + g * (box.width() + 2.0f * highlight_side * s), box.max.y + highlight_top * s}};
    const float corner = saturate_cast<uint8_t>(std::round(highlight_corner * s));
    painter.add_rect(bar, corner, highlight_colour(alpha));
}

std::span<const Vec2> mark_points(Emphasis emphasis, gfx::Rect box, float pixels_per_unit, float t,
                                  MarkPoints& points) {
    const float w = grown(t, mark_secs);
    if (!(w > 0.0f)) return {};
    const float s = pixels_per_unit;
    std::size_t total = 0;
    if (emphasis == Emphasis::Underline) {
        total = underline_points;
        const float last = static_cast<float>(total - 1);
        // The sine repeats every 16 points, so the 24 steps span one and a half waves.
        for (std::size_t i = 0; i < total; ++i) {
            const auto k = static_cast<float>(i);
            // A wave of three periods below the box, rising 4 units over its length.
            points[i] = {box.min.x + box.width() * k / last,
                         box.max.y + underline_gap * s + underline_wave * s * std::sin(k * pi / 8) -
                             s * k / 6.0f};
        }
    } else if (emphasis == Emphasis::Circle) {
        total = circle_points;
        const Vec2 middle = rect_centre(box);
        const auto [rx, ry] = circle_radii({box.width(), box.height()}, circle_gap * s);
        // 60 steps of 6.48 degrees cover 388.8, so the stroke runs 28.8 degrees past its start.
        // The bulge repeats every turn, so that overlap retraces the opening stretch.
        const float step = 2.0f * pi * circle_turns / static_cast<float>(total - 1);
        for (std::size_t i = 0; i < total; ++i) {
            // From the upper left, clockwise on the screen, bulging three times a turn.
            const float a = -3.0f * pi / 4.0f + static_cast<float>(i) * step;
            const float q = 1.0f + circle_bulge * std::sin(3.0f * a);
            points[i] = {middle.x + rx * q * std::cos(a), middle.y + ry * q * std::sin(a)};
        }
    } else {
        return {};
    }
    // Rounded up to whole segments plus the starting point, so even the first visible bit of a
    // mark has two points. An underline at `w` = 0.5 shows ceil(12) + 1 = 13 of its 25.
    const auto drawn = static_cast<std::size_t>(std::ceil(static_cast<float>(total - 1) * w)) + 1;
    return std::span<const Vec2>(points).first(std::min(drawn, total));
}

void paint_mark(gfx::Painter& painter, Emphasis emphasis, gfx::Rect box, float pixels_per_unit,
                float t, float alpha, std::optional<uint32_t> boil_frame, uint64_t id) {
    // `points` is a view into this buffer, which therefore has to live until the stroke is
    // painted.
    MarkPoints buffer;
    const std::span<const Vec2> points = mark_points(emphasis, box, pixels_per_unit, t, buffer);
    if (points.empty()) return;
    const float width = std::fmax(mark_width * pixels_per_unit, min_mark_width);
    StrokeStyle style{.wobble = std::nullopt,
                      .end_width = mark_end_width,
                      .taper_start = true,
                      // The end being drawn stays blunt until the mark is complete.
                      .taper_end = grown(t, mark_secs) >= 1.0f};
    // The seed comes from the frame and the id alone, so repainting a frame repeats its wobble:
    // frame 2 with id 5 gives 67. Without a boil frame the style keeps no wobble.
    if (boil_frame) {
        // Wraps in 32 bits.
        const uint32_t seed = *boil_frame * mark_seed_step + static_cast<uint32_t>(id);
        style.wobble = Wobble{.seed = seed,
                              .amplitude = width * mark_wobble,
                              .wavelength = mark_wavelength * pixels_per_unit};
    }
    paint_pen_stroke(painter, points, width, mark_colour(alpha), style);
}

}  // namespace tav
