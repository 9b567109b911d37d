/*
 * Turns document colours and an item's alpha into premultiplied painter colours, all through one
 * helper that settles the alpha byte.
 */
#include "render/item_colours.h"

#include <cmath>
#include <cstdint>

#include "base/saturate.h"
#include "model/easing.h"

namespace tav {
namespace {

constexpr Rgb highlight_rgb{255, 226, 64};
constexpr float highlight_opacity = 150.0f;
constexpr Rgb mark_rgb{228, 72, 58};

// `colour` with the alpha byte at the integer part of `alpha_byte`, held to 0..255.
gfx::Color32 with_alpha_byte(Rgb colour, float alpha_byte) {
    // fmax returns its other operand for NaN, so a NaN alpha becomes 0 before the cast.
    const auto a = saturate_cast<uint8_t>(std::fmin(std::fmax(alpha_byte, 0.0f), 255.0f));
    return gfx::premultiplied(colour.r, colour.g, colour.b, a);
}

}  // namespace

gfx::Color32 colour_with_alpha(Rgb colour, float alpha) {
    return with_alpha_byte(colour, clamp01(alpha) * 255.0f);
}

gfx::Color32 picture_tint(float item_alpha) {
    return colour_with_alpha({255, 255, 255}, item_alpha);
}

gfx::Color32 highlight_colour(float item_alpha) {
    // The range is held on the product, not on the item's alpha: 0.5 gives 75.
    return with_alpha_byte(highlight_rgb, highlight_opacity * item_alpha);
}

gfx::Color32 mark_colour(float item_alpha) {
    return colour_with_alpha(mark_rgb, item_alpha);
}

}  // namespace tav
