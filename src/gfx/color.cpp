/*
 * Converts between sRGB bytes and linear light, and premultiplies colours there. The single-colour
 * path also fills the table that the bulk path reads, so a change to it reaches both.
 */
#include "gfx/color.h"

#include <array>
#include <cmath>
#include <memory>

#include "base/saturate.h"

namespace tav::gfx {
namespace {

uint8_t rounded_byte(float value) {
    // fmax prefers 0 to a NaN, which therefore ends as byte 0.
    return saturate_cast<uint8_t>(std::floor(std::fmin(std::fmax(value, 0.0f), 255.0f) + 0.5f));
}

}  // namespace

float linear_from_srgb(uint8_t value) {
    const float v = value;
    // The standard sRGB curve with 255 folded into its constants: 3294.6 is 12.92 × 255, and
    // 14.025 is 0.055 × 255.
    if (v <= 10.31475f) return v / 3294.6f;
    return std::pow((v + 14.025f) / 269.025f, 2.4f);
}

uint8_t srgb_from_linear(float linear) {
    if (linear <= 0.0031308f) return rounded_byte(3294.6f * linear);
    return rounded_byte(269.025f * std::pow(linear, 1.0f / 2.4f) - 14.025f);
}

Color32 premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (a == 255) return {r, g, b, 255};
    if (a == 0) return transparent;
    // Red 255 at alpha 128 has a share of 0.502 and comes out as 188, not 128, since light is
    // scaled.
    const float share = a / 255.0f;
    return {srgb_from_linear(linear_from_srgb(r) * share),
            srgb_from_linear(linear_from_srgb(g) * share),
            srgb_from_linear(linear_from_srgb(b) * share), a};
}

void premultiply_pixels(std::span<const uint8_t> rgba, std::span<Color32> out) {
    // Channel by alpha: 64 KiB, and every channel of `premultiplied` is one entry of it.
    using Table = std::array<std::array<uint8_t, 256>, 256>;
    static const auto table = [] {
        auto made = std::make_unique<Table>();
        for (int a = 0; a < 256; ++a) {
            for (int c = 0; c < 256; ++c)
                (*made)[a][c] = premultiplied(uint8_t(c), 0, 0, uint8_t(a)).r;
        }
        return made;
    }();
    // `out` sets the count; `rgba` must hold four bytes for each of its entries.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const uint8_t* p = rgba.data() + i * 4;
        const std::array<uint8_t, 256>& row = (*table)[p[3]];
        out[i] = {row[p[0]], row[p[1]], row[p[2]], p[3]};
    }
}

}  // namespace tav::gfx
