/*
 * Paints a flat vector hand holding a pen, from tables of shapes in hand units that a HandFrame
 * turns into board points. paint_vector_hand runs paint_hand_figure once for each shadow and then
 * once for the figure itself, so the shadows lie beneath. Within a pass later shapes cover earlier
 * ones: the arm comes first, then sleeve, palm and pen, and the fingers close over the pen. An
 * override colour replaces each shape's own, which lets the same pass serve as a shadow.
 */
#include "render/drawn_hand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "base/saturate.h"
#include "render/arm_reach.h"

namespace tav {
namespace {

// A flat polygon of the figure or a pen, in hand units.
struct FlatPart {
    // Room for the largest part, the brush with its five corners; shorter parts leave filler at
    // the end that count keeps out of the painting.
    std::array<Vec2, 5> corners;
    std::size_t count = 0;
    gfx::Color32 colour;
};

constexpr gfx::Color32 opaque(uint8_t r, uint8_t g, uint8_t b) {
    return {r, g, b, 255};
}

// Parts are painted in table order, so a shade or a cap must come after the barrel it lies on. The
// tip's corner at (0, 0) is the point that the frame places at the pen tip.
constexpr FlatPart marker_parts[] = {
    {{{{0, 0}, {16, -6}, {16, 6}}}, 3, opaque(25, 25, 30)},                      // tip
    {{{{16, -9}, {34, -10}, {34, 10}, {16, 9}}}, 4, opaque(40, 40, 48)},         // collar
    {{{{34, -10}, {175, -10}, {175, 10}, {34, 10}}}, 4, opaque(235, 235, 240)},  // barrel
    {{{{34, -10}, {175, -10}, {175, -6}, {34, -6}}}, 4, opaque(200, 200, 210)},  // barrel shade
    {{{{150, -11}, {178, -11}, {178, 11}, {150, 11}}}, 4, opaque(40, 40, 48)},   // cap
};
constexpr FlatPart pencil_parts[] = {
    {{{{0, 0}, {9, -3}, {9, 3}}}, 3, opaque(50, 50, 55)},                      // lead
    {{{{9, -3}, {30, -9}, {30, 9}, {9, 3}}}, 4, opaque(232, 196, 150)},        // wood
    {{{{30, -9}, {165, -9}, {165, 9}, {30, 9}}}, 4, opaque(250, 200, 40)},     // body
    {{{{30, -3}, {165, -3}, {165, 3}, {30, 3}}}, 4, opaque(232, 180, 30)},     // stripe
    {{{{165, -9}, {178, -9}, {178, 9}, {165, 9}}}, 4, opaque(170, 170, 175)},  // ferrule
    {{{{178, -9}, {192, -9}, {192, 9}, {178, 9}}}, 4, opaque(240, 140, 150)},  // eraser
};
// The blunt end has no corner at the origin; its edge from (0, -3) to (2, 4) passes within one
// unit of it.
constexpr FlatPart chalk_parts[] = {
    {{{{0, -3}, {10, -8}, {10, 8}, {2, 4}}}, 4, opaque(228, 226, 218)},      // end
    {{{{10, -8}, {84, -8}, {84, 8}, {10, 8}}}, 4, opaque(246, 244, 236)},    // stick
    {{{{10, -8}, {84, -8}, {84, -4}, {10, -4}}}, 4, opaque(226, 224, 216)},  // stick shade
};
constexpr FlatPart brush_pen_parts[] = {
    {{{{0, 0}, {10, -3}, {24, -6}, {24, 6}, {10, 3}}}, 5, opaque(20, 20, 24)},        // brush
    {{{{24, -8}, {176, -8}, {176, 8}, {24, 8}}}, 4, opaque(30, 30, 36)},              // body
    {{{{24, -8}, {176, -8}, {176, -4}, {24, -4}}}, 4, opaque(70, 70, 80)},            // body shade
    {{{{70, -8.5f}, {77, -8.5f}, {77, 8.5f}, {70, 8.5f}}}, 4, opaque(210, 170, 70)},  // band
};

std::span<const FlatPart> pen_parts(Pen pen) {
    switch (pen) {
        case Pen::Marker:
            return marker_parts;
        case Pen::Pencil:
            return pencil_parts;
        case Pen::Chalk:
            return chalk_parts;
        case Pen::BrushPen:
            return brush_pen_parts;
        case Pen::None:
            break;
    }
    return {};
}

// The arm's bands, each from its near top corner round to its near bottom one; their far ends lie
// at x = 1200 and are carried on at the same width when that would show inside the clip.
using Band = std::array<Vec2, 4>;
constexpr float arm_end = 1200.0f;
// Lies 2 to 4 units outside `arm` on its near end and long sides, so once `arm` is painted over it
// only a shaded rim remains.
constexpr Band arm_edge{{{140, -46}, {arm_end, -64}, {arm_end, 64}, {150, 40}}};
constexpr Band arm{{{143, -43}, {arm_end, -60}, {arm_end, 60}, {152, 37}}};
constexpr Band sleeve_band{{{270, -66}, {arm_end, -90}, {arm_end, 92}, {270, 64}}};
// Spans x 262 to 286 and is painted after the sleeve, so it covers the sleeve's near edge at x =
// 270.
constexpr Vec2 cuff_band[] = {{262, -66}, {286, -67}, {286, 65}, {262, 64}};
constexpr Vec2 palm_centre{122, -8};

// A capsule given by the centres of its two round ends; the radius leaves out the outline that
// paint_capsule adds.
struct Finger {
    Vec2 from;
    Vec2 to;
    float radius;
};
constexpr Finger fingers[] = {
    {{44, -14}, {118, -40}, 12.0f},
    {{60, 16}, {120, 34}, 12.5f},
    {{86, 30}, {140, 46}, 11.5f},
};
constexpr Finger nail_light{{52, -20}, {60, -24}, 6.0f};
constexpr gfx::Color32 nail_light_colour = opaque(255, 236, 225);

constexpr float cuff_darkening = 0.2f;
constexpr gfx::Color32 near_shadow{0, 0, 0, 22};
constexpr gfx::Color32 far_shadow{0, 0, 0, 12};

// The fmax comes first so that a NaN turns into 0 before the conversion to a byte.
uint8_t channel(float value) {
    return saturate_cast<uint8_t>(std::fmin(std::fmax(value, 0.0f), 255.0f));
}

// Works in floats because b may be below a: mixed(74, 0, 0.2) is 74 - 14.8 = 59.2, stored as 59.
uint8_t mixed(uint8_t a, uint8_t b, float t) {
    const float from = a;
    return channel(from + (static_cast<float>(b) - from) * t);
}

// Board points filled as one closed shape; a mirrored frame's are reversed to keep the winding.
void fill_board_shape(gfx::Painter& painter, const HandFrame& frame, std::vector<Vec2> points,
                      gfx::Color32 colour) {
    if (frame.mirrored) std::ranges::reverse(points);
    painter.add_convex_polygon(std::move(points), colour);
}

void fill_polygon(gfx::Painter& painter, const HandFrame& frame, std::span<const Vec2> corners,
                  gfx::Color32 colour) {
    fill_board_shape(painter, frame, hand_points_to_board(frame, corners), colour);
}

void fill_ellipse(gfx::Painter& painter, const HandFrame& frame, Vec2 centre, Vec2 radii,
                  gfx::Color32 colour) {
    fill_board_shape(painter, frame, hand_outline(frame, centre, radii, 0, 32), colour);
}

// A band of the arm drawn `length` hand units long.
void fill_band(gfx::Painter& painter, const HandFrame& frame, const Band& band, float length,
               gfx::Color32 colour) {
    // A shorter length does not shorten the band: it is painted to arm_end at least.
    if (length <= arm_end) {
        fill_polygon(painter, frame, band, colour);
        return;
    }
    // The sides widen up to arm_end and run level from there, which keeps the six points convex as
    // add_convex_polygon needs. A band that narrowed toward arm_end would break this. At length
    // 1500 `arm` gains the corners (1500, -60) and (1500, 60).
    const Vec2 points[] = {band[0], band[1], {length, band[1].y}, {length, band[2].y},
                           band[2], band[3]};
    fill_polygon(painter, frame, points, colour);
}

}  // namespace

gfx::Color32 mix_colour(gfx::Color32 a, gfx::Color32 b, float t) {
    // Alpha heads for 255 rather than b.a, so t = 1 gives an opaque b; an alpha of 100 at t = 0.5
    // becomes 177.
    const uint8_t alpha = mixed(a.a, 255, t);
    return gfx::premultiplied(mixed(a.r, b.r, t), mixed(a.g, b.g, t), mixed(a.b, b.b, t), alpha);
}

gfx::Color32 skin_tone(Rgb skin, float red, float green, float blue) {
    return {channel(static_cast<float>(skin.r) * red), channel(static_cast<float>(skin.g) * green),
            channel(static_cast<float>(skin.b) * blue), 255};
}

gfx::Color32 skin_shade(Rgb skin) {
    // Green and blue fall further than red, so the shade is warmer as well as darker.
    return skin_tone(skin, 0.78f, 0.72f, 0.70f);
}

std::optional<SleeveColours> sleeve_colours(Sleeve sleeve, float cuff_darkening) {
    const auto darker_cuff = [cuff_darkening](gfx::Color32 colour) {
        return SleeveColours{colour, mix_colour(colour, gfx::black, cuff_darkening)};
    };
    switch (sleeve) {
        case Sleeve::BlueShirt:
            return darker_cuff(opaque(74, 116, 178));
        case Sleeve::WhiteShirt:
            return darker_cuff(opaque(240, 242, 246));
        case Sleeve::Suit:
            return SleeveColours{opaque(44, 50, 66), opaque(240, 242, 246)};
        case Sleeve::Hoodie:
            return darker_cuff(opaque(124, 128, 136));
        case Sleeve::BareArm:
            break;
    }
    return std::nullopt;
}

// The sines have periods of about 1.5 and 3.7 seconds and repeat together only after about 63.
// Their sum stays within 0.042 radians, about 2.4 degrees, and is 0 at t = 0.
float drawn_hand_sway(float t) {
    return 0.012f * std::sin(4.3f * t) + 0.03f * std::sin(1.7f * t);
}

void paint_capsule(const HandFrame& frame, gfx::Painter& painter,
                   std::optional<gfx::Color32> override, Vec2 from, Vec2 to, float radius,
                   gfx::Color32 fill, gfx::Color32 outline) {
    const Vec2 a = hand_point_to_board(frame, from);
    const Vec2 b = hand_point_to_board(frame, to);
    const auto capsule = [&](float r, gfx::Color32 colour) {
        const float board_radius = r * frame.scale;
        painter.add_circle(a, board_radius, colour);
        painter.add_circle(b, board_radius, colour);
        // The stroke is as wide as the discs' diameter, so its sides run flush into the round
        // ends.
        painter.add_segment(a, b, {2.0f * board_radius, colour});
    };
    // The wider outline must go first; the fill then leaves 1.5 hand units of it showing all
    // round.
    capsule(radius + 1.5f, override.value_or(outline));
    capsule(radius, override.value_or(fill));
}

void paint_hand_figure(gfx::Painter& painter, Vec2 origin, float size, const HandStyle& style,
                       std::optional<gfx::Color32> override) {
    // The sway depends on style.t alone, so the shadow passes turn by the same angle as the
    // figure.
    const HandFrame frame = hand_frame(origin, drawn_hand_sway(style.t), size, style.left_handed);
    const gfx::Color32 skin = override.value_or(skin_tone(style.skin, 1.0f));
    const gfx::Color32 shade = override.value_or(skin_shade(style.skin));

    // One length serves all the bands, so arm and sleeve end together.
    const float length = arm_length(painter.clip(), frame, arm_end);
    fill_band(painter, frame, arm_edge, length, shade);
    fill_band(painter, frame, arm, length, skin);
    if (const auto shirt = sleeve_colours(style.sleeve, cuff_darkening)) {
        fill_band(painter, frame, sleeve_band, length, override.value_or(shirt->sleeve));
        fill_polygon(painter, frame, cuff_band, override.value_or(shirt->cuff));
    }
    fill_ellipse(painter, frame, palm_centre, {62, 50}, shade);
    // Three units smaller each way than the ellipse beneath it, which leaves the palm's rim.
    fill_ellipse(painter, frame, palm_centre, {59, 47}, skin);
    for (const FlatPart& part : pen_parts(style.pen)) {
        fill_polygon(painter, frame, std::span(part.corners.data(), part.count),
                     override.value_or(part.colour));
    }
    for (const Finger& finger : fingers)
        paint_capsule(frame, painter, override, finger.from, finger.to, finger.radius, skin, shade);
    // Fill and outline share one colour here, so the light shows at radius 7.5 rather than 6.
    paint_capsule(frame, painter, override, nail_light.from, nail_light.to, nail_light.radius,
                  nail_light_colour, nail_light_colour);
}

void paint_vector_hand(gfx::Painter& painter, Vec2 tip, float size, const HandStyle& style) {
    // Without a pen the whole hand is left out, shadows included.
    if (style.pen == Pen::None) return;
    if (style.hand_shadow) {
        // Flips the sideways offset for a left hand, so its shadow mirrors too; the downward
        // offset stays the same.
        const float side = style.left_handed ? -1.0f : 1.0f;
        // Offsets are in hand units: at size 0.5 this pass lies 5 painter units to the side and 8
        // down.
        paint_hand_figure(painter, {tip.x + side * 10.0f * size, tip.y + 16.0f * size}, size, style,
                          near_shadow);
        paint_hand_figure(painter, {tip.x + side * 18.0f * size, tip.y + 28.0f * size}, size, style,
                          far_shadow);
    }
    paint_hand_figure(painter, tip, size, style, std::nullopt);
}

}  // namespace tav
