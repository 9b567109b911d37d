#pragma once

#include <cstdint>
#include <span>

namespace tav::gfx {

// A painter colour: 8-bit sRGB channels with premultiplied alpha.
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    friend bool operator==(const Color32&, const Color32&) = default;
};

inline constexpr Color32 transparent{0, 0, 0, 0};
inline constexpr Color32 white{255, 255, 255, 255};
inline constexpr Color32 black{0, 0, 0, 255};

// One sRGB byte to linear light (0..1) and back, rounded to nearest and clamped.
float linear_from_srgb(uint8_t value);
uint8_t srgb_from_linear(float linear);

// An unmultiplied sRGB colour with an alpha byte, premultiplied in linear light: transparent at
// alpha 0, the colour itself at 255.
Color32 premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// Unmultiplied RGBA bytes, four per pixel, premultiplied into `out` (one colour per pixel): the
// same colours as `premultiplied`, from a table made once per process instead of powers per pixel.
void premultiply_pixels(std::span<const uint8_t> rgba, std::span<Color32> out);

}  // namespace tav::gfx
