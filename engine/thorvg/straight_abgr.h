#pragma once

#include <algorithm>
#include <cstdint>

namespace tav::engine {

// Target words in ABGR8888S, the one colour space the canvas draws into: red in the lowest byte,
// alpha in the highest, colours not premultiplied. cairo's (and rlottie's) words are 0xAARRGGBB
// with the colours premultiplied by alpha.

// One premultiplied cairo word as a target word; fully transparent is 0.
inline uint32_t straight_abgr_from_cairo(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 0) return 0;
    auto straight = [a](uint32_t c) { return std::min<uint32_t>((c * 255 + a / 2) / a, 255); };
    const uint32_t r = straight((argb >> 16) & 0xff);
    const uint32_t g = straight((argb >> 8) & 0xff);
    const uint32_t b = straight(argb & 0xff);
    return a << 24 | b << 16 | g << 8 | r;
}

// One target word as a premultiplied cairo word.
inline uint32_t cairo_from_straight_abgr(uint32_t abgr) {
    const uint32_t a = abgr >> 24;
    auto premultiplied = [a](uint32_t c) { return (c * a + 127) / 255; };
    const uint32_t r = premultiplied(abgr & 0xff);
    const uint32_t g = premultiplied((abgr >> 8) & 0xff);
    const uint32_t b = premultiplied((abgr >> 16) & 0xff);
    return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace tav::engine
