#pragma once

#include <optional>

#include "base/geometry.h"
#include "gfx/color.h"
#include "gfx/painter.h"
#include "model/enums.h"
#include "model/project.h"
#include "render/hand_outline.h"

namespace tav {

// The drawn hand: a flat vector figure holding the pen, drawn in hand units (origin at the pen's
// tip, x along the pen toward the arm, y across it) through a HandFrame. It is the hand of the
// looks Classic and Cartoon and the stand-in whenever a picture hand cannot be shown. Every shape
// goes to the painter on its own, in figure order; a left hand is the exact mirror image about the
// vertical line through the pen tip, each polygon's points reversed so its winding stays.
// Nothing is cached; runs on the painting thread.

// A project's hand settings as the hand painters take them.
struct HandStyle {
    float t = 0.0f;  // seconds; drives the sway
    Rgb skin{240, 200, 170};
    Pen pen = Pen::Marker;
    HandLook look = HandLook::Classic;
    Sleeve sleeve = Sleeve::BlueShirt;
    bool left_handed = false;
    bool hand_shadow = true;
};

// Red, green and blue each a + (b − a)·t, alpha a + (255 − a)·t whatever b's alpha, each held to
// 0..255 and truncated; the channels are taken unmultiplied and the result premultiplied (an alpha
// of 0 gives `transparent`). For opaque colours, the plain mix.
gfx::Color32 mix_colour(gfx::Color32 a, gfx::Color32 b, float t);

// Each channel of the skin times its factor in 32-bit floats, held to 0..255 and truncated; opaque.
gfx::Color32 skin_tone(Rgb skin, float red, float green, float blue);
inline gfx::Color32 skin_tone(Rgb skin, float factor) {
    return skin_tone(skin, factor, factor, factor);
}
// The darker edge around the drawn hand's arm and palm: (240, 200, 170) gives (187, 144, 119).
gfx::Color32 skin_shade(Rgb skin);

// A shirt's sleeve and cuff. The cuff is the sleeve darkened toward black by `cuff_darkening`,
// except a suit's, which is white. None for a bare arm.
struct SleeveColours {
    gfx::Color32 sleeve;
    gfx::Color32 cuff;
};
std::optional<SleeveColours> sleeve_colours(Sleeve sleeve, float cuff_darkening);

// The drawn hand's sway at `t` seconds, in radians: 0.012·sin(4.3·t) + 0.03·sin(1.7·t).
float drawn_hand_sway(float t);

// The whole drawn hand with its pen tip at `tip` and `size` painter units per hand unit: two
// translucent shadow passes when the style has a shadow, then the figure. Nothing for pen None.
void paint_vector_hand(gfx::Painter& painter, Vec2 tip, float size, const HandStyle& style);

// One pass of the figure with its pen tip at `origin`; `override` fills every shape instead of its
// own colour (the shadow passes).
void paint_hand_figure(gfx::Painter& painter, Vec2 origin, float size, const HandStyle& style,
                       std::optional<gfx::Color32> override);

// One finger from hand point `from` to `to`, radius `radius` in hand units (scaled by the frame):
// an outline 1.5 hand units wider (two discs and a stroke between them), then the fill the same
// way; `override`, when given, colours both.
void paint_capsule(const HandFrame& frame, gfx::Painter& painter,
                   std::optional<gfx::Color32> override, Vec2 from, Vec2 to, float radius,
                   gfx::Color32 fill, gfx::Color32 outline);

}  // namespace tav
