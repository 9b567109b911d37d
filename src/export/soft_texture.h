#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <unordered_map>
#include <vector>

#include "export/simd4_p.h"
#include "gfx/color.h"
#include "gfx/texture_id.h"
#include "gfx/textures.h"

namespace tav {

using WrapMode = gfx::Wrap;

// One level of a texture: premultiplied RGBA texels, row after row from the top.
struct TextureLevel {
    uint32_t width = 1;
    uint32_t height = 1;
    std::vector<gfx::Color32> texels;
};

// A texture held for drawing on the processor: level 0 at full size and, when mipmapped, half-size
// levels down to 1 x 1. Sampling is bilinear with weights in steps of 1/256.
struct SoftTexture {
    std::vector<TextureLevel> levels;
    WrapMode wrap = WrapMode::clamp;
    bool mipmapped = false;

    // A zero width or height becomes 1 with transparent texels. Throws std::invalid_argument when
    // `texels` does not hold width x height texels.
    static SoftTexture from_image(uint32_t width, uint32_t height, std::vector<gfx::Color32> texels,
                                  WrapMode wrap, bool mipmapped);

    // Writes a width x height block into level 0 at (x, y), dropping what falls outside, then
    // rebuilds the levels. Throws std::invalid_argument when `texels` does not hold width x height.
    void write_rect(uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                    std::span<const gfx::Color32> texels);

    void rebuild_levels();

    // R, G, B, A on 0..255 at (u, v) of `level`, capped at the last level.
    std::array<float, 4> sample(uint32_t level, float u, float v) const;
};

using TextureStore = std::unordered_map<gfx::TextureId, SoftTexture, gfx::TextureIdHash>;

namespace soft_texture_detail {

using simd4::Floats4;
using simd4::Ints4;
using simd4::Uints4;

static_assert(std::endian::native == std::endian::little,
              "texel words are read as R | G << 8 | ...");

// Lane-wise i modulo n, from 0 to n - 1, for |i| up to 2^17. Exact: beyond 2^17 one period is
// enough; below, in floats the quotient keeps to its floor's side and every product is whole.
inline Ints4 modulo(Ints4 i, int32_t n) {
    if (n > (1 << 17)) {
        const Ints4 up = i < 0 ? i + n : i;
        return up >= n ? up - n : up;
    }
    const Floats4 fi = simd4::to_floats(i);
    const auto fn = static_cast<float>(n);
    const Floats4 quotient = fi / fn;
    Ints4 q = simd4::to_ints(quotient);
    q += simd4::to_floats(q) > quotient;  // truncated up (negative): one less
    return simd4::to_ints(fi - simd4::to_floats(q) * fn);
}

// Texel indices of taps i on an axis of n texels, |i| up to 2^17.
inline Ints4 wrap_taps(Ints4 i, int32_t n, WrapMode wrap) {
    switch (wrap) {
        case WrapMode::repeat:
            return modulo(i, n);
        case WrapMode::mirrored_repeat: {
            const Ints4 m = modulo(i, 2 * n);
            return m < n ? m : 2 * n - 1 - m;
        }
        case WrapMode::clamp:
        default: {
            const Ints4 low = i < 0 ? Ints4{} : i;
            return low > n - 1 ? Ints4{} + (n - 1) : low;
        }
    }
}

// A level's size as sampling positions use it, made once for many samples: the width and height
// as floats, and where the shifted positions on its texels end (see `on_texels`).
struct LevelSize {
    Floats4 width;
    Floats4 height;
    Floats4 x_end;
    Floats4 y_end;
};

inline LevelSize level_size(const TextureLevel& l) {
    // The ends are whole numbers up to 131072, exact in floats.
    return {simd4::broadcast(static_cast<float>(l.width)),
            simd4::broadcast(static_cast<float>(l.height)),
            simd4::broadcast(static_cast<float>(std::min(l.width, 65536u) + 65536u)),
            simd4::broadcast(static_cast<float>(std::min(l.height, 65536u) + 65536u))};
}

// u * size - 0.5 kept within -65535..65536 (NaN to the low end), shifted up by 65536.
inline Floats4 shifted_position(Floats4 u, Floats4 size) {
    const Floats4 low = Floats4{} - 65535.0f;
    const Floats4 high = Floats4{} + 65536.0f;
    const Floats4 p = u * size - 0.5f;
    return simd4::min_or_second(simd4::max_or_second(p, low), high) + 65536.0f;
}

// Where four coordinates fall on one level: the shifted positions and their whole parts, the
// texel left of and above each position being (ix - 65536, iy - 65536) before wrapping.
struct Taps4 {
    Floats4 px;
    Floats4 py;
    Ints4 ix;
    Ints4 iy;
};

inline Taps4 taps4(const LevelSize& size, Floats4 u, Floats4 v) {
    const Floats4 px = shifted_position(u, size.width);
    const Floats4 py = shifted_position(v, size.height);
    // Within 1..131072, so truncation needs no saturation.
    return {px, py, simd4::to_ints(px), simd4::to_ints(py)};
}

// Whether every tap lies on one texel of the level: weights 65536, 0, 0 and 0, so the sample is
// that texel exactly, whatever the wrap mode. From 65536 on, positions come in steps of 1/128, so
// the weight trunc((p - ix) * 256) is 0 exactly when p is whole; ix - 65536 then lies in
// 0..n - 1 when p lies in 65536..65536 + n.
inline bool on_texels(const LevelSize& size, const Taps4& taps) {
    return simd4::all((taps.px == simd4::to_floats(taps.ix)) &
                      (taps.py == simd4::to_floats(taps.iy)) & (taps.px >= 65536.0f) &
                      (taps.px < size.x_end) & (taps.py >= 65536.0f) & (taps.py < size.y_end));
}

// The texels (ix - 65536, iy - 65536) of taps that are on texels, as words
// R | G << 8 | B << 16 | A << 24.
inline Uints4 texel_words(const TextureLevel& l, const Taps4& taps) {
    Uints4 words;
    if (simd4::all((taps.ix - taps.ix[0] == simd4::lane_numbers) & (taps.iy == taps.iy[0]))) {
        // Four neighbours in a row, the common case of a texture shown at its own size.
        const std::size_t first =
            std::size_t(taps.iy[0] - 65536) * l.width + std::size_t(taps.ix[0] - 65536);
        std::memcpy(&words, l.texels.data() + first, 16);
        return words;
    }
    for (int lane = 0; lane < 4; ++lane) {
        words[lane] =
            std::bit_cast<uint32_t>(l.texels[std::size_t(taps.iy[lane] - 65536) * l.width +
                                             std::size_t(taps.ix[lane] - 65536)]);
    }
    return words;
}

// Channel c (0 R .. 3 A) of texel words as floats.
inline Floats4 channel(Uints4 words, int c) {
    return simd4::to_floats(__builtin_convertvector((words >> (8 * c)) & 255u, Ints4));
}

// R, G, B, A (each on 0..255 for four coordinates) of the bilinear samples of one level; only the
// first `lanes` taps are read, unless every tap lies on a texel.
inline std::array<Floats4, 4> sample_taps(const TextureLevel& l, WrapMode wrap, const Taps4& taps,
                                          int lanes = 4) {
    std::array<Floats4, 4> channels;
    if (on_texels(level_size(l), taps)) {
        const Uints4 words = texel_words(l, taps);
        for (int c = 0; c < 4; ++c)
            channels[c] = channel(words, c);
        return channels;
    }
    const auto w = static_cast<int32_t>(l.width);
    const auto h = static_cast<int32_t>(l.height);
    const Ints4 x0 = taps.ix - 65536;
    const Ints4 y0 = taps.iy - 65536;
    const Ints4 inner = (__builtin_convertvector(x0, Uints4) < l.width - 1) &
                        (__builtin_convertvector(y0, Uints4) < l.height - 1);
    Uints4 t00{}, t10{}, t01{}, t11{};
    if ((inner[0] & inner[1] & inner[2] & inner[3]) != 0) {
        // All four 2 x 2 blocks lie inside the level: no wrapping.
        for (int lane = 0; lane < lanes; ++lane) {
            const gfx::Color32* p = l.texels.data() + std::size_t(y0[lane]) * l.width + x0[lane];
            t00[lane] = std::bit_cast<uint32_t>(p[0]);
            t10[lane] = std::bit_cast<uint32_t>(p[1]);
            t01[lane] = std::bit_cast<uint32_t>(p[l.width]);
            t11[lane] = std::bit_cast<uint32_t>(p[l.width + 1]);
        }
    } else {
        const Ints4 row0 = wrap_taps(y0, h, wrap);
        const Ints4 row1 = wrap_taps(y0 + 1, h, wrap);
        const Ints4 col0 = wrap_taps(x0, w, wrap);
        const Ints4 col1 = wrap_taps(x0 + 1, w, wrap);
        for (int lane = 0; lane < lanes; ++lane) {
            const gfx::Color32* r0 = l.texels.data() + std::size_t(row0[lane]) * l.width;
            const gfx::Color32* r1 = l.texels.data() + std::size_t(row1[lane]) * l.width;
            t00[lane] = std::bit_cast<uint32_t>(r0[col0[lane]]);
            t10[lane] = std::bit_cast<uint32_t>(r0[col1[lane]]);
            t01[lane] = std::bit_cast<uint32_t>(r1[col0[lane]]);
            t11[lane] = std::bit_cast<uint32_t>(r1[col1[lane]]);
        }
    }

    // Integer weights summing to 65536. Products and sums stay whole numbers below 2^24, which
    // floats hold exactly, as they do the final division by 65536.
    const Floats4 fx =
        simd4::to_floats(simd4::to_ints((taps.px - simd4::to_floats(taps.ix)) * 256.0f));
    const Floats4 fy =
        simd4::to_floats(simd4::to_ints((taps.py - simd4::to_floats(taps.iy)) * 256.0f));
    const Floats4 w00 = (256.0f - fx) * (256.0f - fy);
    const Floats4 w10 = fx * (256.0f - fy);
    const Floats4 w01 = (256.0f - fx) * fy;
    const Floats4 w11 = fx * fy;
    for (int c = 0; c < 4; ++c) {
        channels[c] = (((w00 * channel(t00, c) + w10 * channel(t10, c)) + w01 * channel(t01, c)) +
                       w11 * channel(t11, c)) *
                      (1.0f / 65536.0f);
    }
    return channels;
}

// R, G, B, A (each on 0..255 for four coordinates) of the bilinear samples of one level; only the
// first `lanes` coordinates are sampled.
inline std::array<Floats4, 4> sample4(const TextureLevel& l, WrapMode wrap, Floats4 u, Floats4 v,
                                      int lanes = 4) {
    const LevelSize size = level_size(l);
    return sample_taps(l, wrap, taps4(size, u, v), lanes);
}

}  // namespace soft_texture_detail

inline std::array<float, 4> SoftTexture::sample(uint32_t level, float u, float v) const {
    const std::array<soft_texture_detail::Floats4, 4> s = soft_texture_detail::sample4(
        levels[std::min<std::size_t>(level, levels.size() - 1)], wrap,
        soft_texture_detail::Floats4{} + u, soft_texture_detail::Floats4{} + v, 1);
    return {s[0][0], s[1][0], s[2][0], s[3][0]};
}

}  // namespace tav
