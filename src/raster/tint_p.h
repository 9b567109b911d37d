#pragma once

#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "raster/simd4_p.h"

namespace tav::tint {

using simd4::Floats4;
using simd4::Ints4;
using simd4::Uints4;

// 1/255 as a 32-bit float, multiplied in per pixel.
inline constexpr float inverse_255 = 1.0f / 255.0f;

// Four pixels' channels as words R | G << 8 | B << 16 | A << 24; lane c of element i is channel
// c of pixel i, each within 0..255.
[[gnu::always_inline]] inline Uints4 words(const std::array<Ints4, 4>& channels) {
#ifdef __SSE2__
    return (Uints4)_mm_packus_epi16(_mm_packs_epi32((__m128i)channels[0], (__m128i)channels[1]),
                                    _mm_packs_epi32((__m128i)channels[2], (__m128i)channels[3]));
#else
    Uints4 out;
    for (int i = 0; i < 4; ++i) {
        const Uints4 c = __builtin_convertvector(channels[i], Uints4);
        out[i] = c[0] | c[1] << 8 | c[2] << 16 | c[3] << 24;
    }
    return out;
#endif
}

// Four texels (pixel by pixel, as soft_texture_detail::bilinear_pixels) times a colour, each
// channel c × t / 255 + 0.5 truncated and held within 0..255 (NaN to 0), as words.
[[gnu::always_inline]] inline Uints4 tinted(Floats4 color, const std::array<Floats4, 4>& texels) {
    std::array<Ints4, 4> channels;
    for (int i = 0; i < 4; ++i) {
        Floats4 q = (color * texels[i]) * inverse_255 + 0.5f;
        q = simd4::min_or_second(simd4::max_or_second(q, Floats4{}), Floats4{} + 255.0f);
        channels[i] = simd4::to_ints(q);
    }
    return words(channels);
}

// tinted() by white of bilinear samples given as their whole sums S (pixel by pixel, as
// soft_texture_detail::bilinear_sums), in integers: for every S the sampler makes (0 to
// 255 × 65536), (255 × S / 65536) × (1/255 as a float) + 0.5 truncates to S / 65536 rounded half
// up, except that from S = 130 × 65536 on a fraction of 32767/65536 rounds up too: there the
// float product lands just above one half.
[[gnu::always_inline]] inline Uints4 white_tinted(const std::array<Ints4, 4>& sums) {
    std::array<Ints4, 4> channels;
    for (int i = 0; i < 4; ++i)
        channels[i] = (sums[i] + 32768 - (sums[i] >= 130 * 65536)) >> 16;
    return words(channels);
}

}  // namespace tav::tint
