#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <unordered_map>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "gfx/color.h"
#include "gfx/texture_id.h"
#include "gfx/textures.h"
#include "raster/lanes_p.h"
#include "raster/simd4_p.h"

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
template <int N>
[[gnu::always_inline]] inline lanes::Ints<N> modulo(lanes::Ints<N> i, int32_t n) {
    if (n > (1 << 17)) {
        const lanes::Ints<N> up = i < 0 ? i + n : i;
        return up >= n ? up - n : up;
    }
    const lanes::Floats<N> fi = lanes::to_floats<N>(i);
    const auto fn = static_cast<float>(n);
    const lanes::Floats<N> quotient = fi / fn;
    lanes::Ints<N> q = lanes::to_ints<N>(quotient);
    q += lanes::to_floats<N>(q) > quotient;  // truncated up (negative): one less
    return lanes::to_ints<N>(fi - lanes::to_floats<N>(q) * fn);
}

// Texel indices of taps i on an axis of n texels, |i| up to 2^17.
template <int N>
[[gnu::always_inline]] inline lanes::Ints<N> wrap_taps(lanes::Ints<N> i, int32_t n, WrapMode wrap) {
    using Ints = lanes::Ints<N>;
    switch (wrap) {
        case WrapMode::repeat:
            return modulo<N>(i, n);
        case WrapMode::mirrored_repeat: {
            const Ints m = modulo<N>(i, 2 * n);
            return m < n ? m : 2 * n - 1 - m;
        }
        case WrapMode::clamp:
        default: {
            const Ints low = i < 0 ? Ints{} : i;
            return low > n - 1 ? Ints{} + (n - 1) : low;
        }
    }
}

// A level's size as sampling positions use it, made once for many samples: the width and height
// as floats, and where the shifted positions on its texels end (see `on_texels`).
template <int N>
struct LevelSize {
    lanes::Floats<N> width;
    lanes::Floats<N> height;
    lanes::Floats<N> x_end;
    lanes::Floats<N> y_end;
};

template <int N = 4>
[[gnu::always_inline]] inline LevelSize<N> level_size(const TextureLevel& l) {
    // The ends are whole numbers up to 131072, exact in floats.
    return {lanes::broadcast<N>(static_cast<float>(l.width)),
            lanes::broadcast<N>(static_cast<float>(l.height)),
            lanes::broadcast<N>(static_cast<float>(std::min(l.width, 65536u) + 65536u)),
            lanes::broadcast<N>(static_cast<float>(std::min(l.height, 65536u) + 65536u))};
}

// u * size - 0.5 kept within -65535..65536 (NaN to the low end), shifted up by 65536.
template <int N>
[[gnu::always_inline]] inline lanes::Floats<N> shifted_position(lanes::Floats<N> u,
                                                                lanes::Floats<N> size) {
    using Floats = lanes::Floats<N>;
    const Floats low = Floats{} - 65535.0f;
    const Floats high = Floats{} + 65536.0f;
    const Floats p = u * size - 0.5f;
    return lanes::min_or_second<N>(lanes::max_or_second<N>(p, low), high) + 65536.0f;
}

// Where N coordinates fall on one level: the shifted positions and their whole parts, the texel
// left of and above each position being (ix - 65536, iy - 65536) before wrapping.
template <int N>
struct Taps {
    lanes::Floats<N> px;
    lanes::Floats<N> py;
    lanes::Ints<N> ix;
    lanes::Ints<N> iy;
};

template <int N>
[[gnu::always_inline]] inline Taps<N> taps(const LevelSize<N>& size, lanes::Floats<N> u,
                                           lanes::Floats<N> v) {
    const lanes::Floats<N> px = shifted_position<N>(u, size.width);
    const lanes::Floats<N> py = shifted_position<N>(v, size.height);
    // Within 1..131072, so truncation needs no saturation.
    return {px, py, lanes::to_ints<N>(px), lanes::to_ints<N>(py)};
}

// Whether every tap lies on one texel of the level: weights 65536, 0, 0 and 0, so the sample is
// that texel exactly, whatever the wrap mode. From 65536 on, positions come in steps of 1/128, so
// the weight trunc((p - ix) * 256) is 0 exactly when p is whole; ix - 65536 then lies in
// 0..n - 1 when p lies in 65536..65536 + n.
template <int N>
[[gnu::always_inline]] inline bool on_texels(const LevelSize<N>& size, const Taps<N>& taps) {
    return lanes::all<N>((taps.px == lanes::to_floats<N>(taps.ix)) &
                         (taps.py == lanes::to_floats<N>(taps.iy)) & (taps.px >= 65536.0f) &
                         (taps.px < size.x_end) & (taps.py >= 65536.0f) & (taps.py < size.y_end));
}

// Whether every tap lies on one texel of the level (on_texels); if so, `words` holds the texels
// (ix - 65536, iy - 65536) as R | G << 8 | B << 16 | A << 24.
template <int N>
[[gnu::always_inline]] inline bool texels_at_taps(const TextureLevel& l, const LevelSize<N>& size,
                                                  const Taps<N>& taps, lanes::Uints<N>& words) {
    // A position that is not whole has a weight other than 0: bilinear samples, told first.
    if (!lanes::all<N>((taps.px == lanes::to_floats<N>(taps.ix)) &
                       (taps.py == lanes::to_floats<N>(taps.iy)))) {
        return false;
    }
    const int32_t ix0 = taps.ix[0];
    const int32_t iy0 = taps.iy[0];
    if (lanes::all<N>((taps.ix - ix0 == lanes::numbers<N>()) & (taps.iy == iy0))) {
        // Whole positions on neighbours in a row, the common case of a texture shown at its own
        // size: on the level when both ends of the row are, and read in one load.
        const int64_t x = int64_t{ix0} - 65536;
        const int64_t y = int64_t{iy0} - 65536;
        if (x < 0 || x + N > std::min<int64_t>(l.width, 65536) || y < 0 ||
            y >= std::min<int64_t>(l.height, 65536)) {
            return false;
        }
        std::memcpy(&words, l.texels.data() + y * l.width + x, sizeof words);
        return true;
    }
    if (!on_texels(size, taps)) return false;
    for (int lane = 0; lane < N; ++lane) {
        words[lane] =
            std::bit_cast<uint32_t>(l.texels[std::size_t(taps.iy[lane] - 65536) * l.width +
                                             std::size_t(taps.ix[lane] - 65536)]);
    }
    return true;
}

// Channel c (0 R .. 3 A) of texel words as floats.
template <int N>
[[gnu::always_inline]] inline lanes::Floats<N> channel(lanes::Uints<N> words, int c) {
    return lanes::to_floats<N>(__builtin_convertvector((words >> (8 * c)) & 255u, lanes::Ints<N>));
}

// The 2 x 2 texels around N taps as words (t10 right of t00, t01 below it) and each tap's
// weights toward the right column and the lower row, in 256ths.
template <int N>
struct Corners {
    lanes::Uints<N> t00, t10, t01, t11;
    lanes::Ints<N> fx, fy;
};
using Corners4 = Corners<4>;

// Taps 4k to 4k + 3 of eight.
[[gnu::always_inline]] inline Corners4 four(const Corners4& q, int) {
    return q;
}
[[gnu::always_inline]] inline Corners4 four(const Corners<8>& q, int k) {
    return {lanes::four(q.t00, k), lanes::four(q.t10, k), lanes::four(q.t01, k),
            lanes::four(q.t11, k), lanes::four(q.fx, k),  lanes::four(q.fy, k)};
}

// The corners of taps that are not all on texels; only the first `used` taps are read.
template <int N>
[[gnu::always_inline]] inline Corners<N> corners(const TextureLevel& l, WrapMode wrap,
                                                 const Taps<N>& taps, int used = N) {
    using Ints = lanes::Ints<N>;
    const auto w = static_cast<int32_t>(l.width);
    const auto h = static_cast<int32_t>(l.height);
    const Ints x0 = taps.ix - 65536;
    const Ints y0 = taps.iy - 65536;
    const Ints inner = (__builtin_convertvector(x0, lanes::Uints<N>) < l.width - 1) &
                       (__builtin_convertvector(y0, lanes::Uints<N>) < l.height - 1);
    Corners<N> q;
    if (lanes::all<N>(inner)) {
        // All the 2 x 2 blocks lie inside the level: no wrapping. Each row of a block comes in one
        // eight-byte load, the blocks side by side, then parts into its left and right texels.
        uint32_t upper[2 * N];
        uint32_t lower[2 * N];
        for (int lane = 0; lane < used; ++lane) {
            const gfx::Color32* p = l.texels.data() + std::size_t(y0[lane]) * l.width + x0[lane];
            std::memcpy(upper + 2 * lane, p, 8);
            std::memcpy(lower + 2 * lane, p + l.width, 8);
        }
        if (used < N) {
            std::fill(upper + 2 * used, upper + 2 * N, 0u);
            std::fill(lower + 2 * used, lower + 2 * N, 0u);
        }
        lanes::Uints<N> upper_first, upper_last, lower_first, lower_last;
        std::memcpy(&upper_first, upper, sizeof upper_first);
        std::memcpy(&upper_last, upper + N, sizeof upper_last);
        std::memcpy(&lower_first, lower, sizeof lower_first);
        std::memcpy(&lower_last, lower + N, sizeof lower_last);
        q.t00 = lanes::even_lanes<N>(upper_first, upper_last);
        q.t10 = lanes::odd_lanes<N>(upper_first, upper_last);
        q.t01 = lanes::even_lanes<N>(lower_first, lower_last);
        q.t11 = lanes::odd_lanes<N>(lower_first, lower_last);
    } else {
        const Ints row0 = wrap_taps<N>(y0, h, wrap);
        const Ints row1 = wrap_taps<N>(y0 + 1, h, wrap);
        const Ints col0 = wrap_taps<N>(x0, w, wrap);
        const Ints col1 = wrap_taps<N>(x0 + 1, w, wrap);
        q.t00 = q.t10 = q.t01 = q.t11 = lanes::Uints<N>{};
        for (int lane = 0; lane < used; ++lane) {
            const gfx::Color32* r0 = l.texels.data() + std::size_t(row0[lane]) * l.width;
            const gfx::Color32* r1 = l.texels.data() + std::size_t(row1[lane]) * l.width;
            q.t00[lane] = std::bit_cast<uint32_t>(r0[col0[lane]]);
            q.t10[lane] = std::bit_cast<uint32_t>(r0[col1[lane]]);
            q.t01[lane] = std::bit_cast<uint32_t>(r1[col0[lane]]);
            q.t11[lane] = std::bit_cast<uint32_t>(r1[col1[lane]]);
        }
    }
    q.fx = lanes::to_ints<N>((taps.px - lanes::to_floats<N>(taps.ix)) * 256.0f);
    q.fy = lanes::to_ints<N>((taps.py - lanes::to_floats<N>(taps.iy)) * 256.0f);
    return q;
}

// Tap by tap, lane c of element i being channel c (0 R .. 3 A) of tap i, the whole sums S of the
// bilinear samples of the corners: the four texels weighted with integer weights (256 - fx or fx)
// × (256 - fy or fy), which total 65536. S is below 2^24.
inline std::array<Ints4, 4> bilinear_sums(const Corners4& q) {
    std::array<Ints4, 4> sums;
#ifdef __SSE2__
    // Down the columns first in 16 bits (at most 255 × 256), then across in 32.
    const __m128i zero = _mm_setzero_si128();
    const __m128i fx16 = _mm_packs_epi32((__m128i)q.fx, (__m128i)q.fx);
    const __m128i fy16 = _mm_packs_epi32((__m128i)q.fy, (__m128i)q.fy);
    const __m128i whole = _mm_set1_epi16(256);
    for (int half = 0; half < 2; ++half) {
        // Pixels 2 × half and 2 × half + 1, each weight in its four channels' lanes.
        const auto spread = [half](__m128i w16) {
            const __m128i pairs = _mm_unpacklo_epi16(w16, w16);
            return half == 0 ? _mm_unpacklo_epi32(pairs, pairs) : _mm_unpackhi_epi32(pairs, pairs);
        };
        const auto widen = [half, zero](Uints4 words) {
            return half == 0 ? _mm_unpacklo_epi8((__m128i)words, zero)
                             : _mm_unpackhi_epi8((__m128i)words, zero);
        };
        const __m128i down = spread(fy16);
        const __m128i up = _mm_sub_epi16(whole, down);
        const __m128i right = spread(fx16);
        const __m128i left = _mm_sub_epi16(whole, right);
        const __m128i column0 =
            _mm_add_epi16(_mm_mullo_epi16(widen(q.t00), up), _mm_mullo_epi16(widen(q.t01), down));
        const __m128i column1 =
            _mm_add_epi16(_mm_mullo_epi16(widen(q.t10), up), _mm_mullo_epi16(widen(q.t11), down));
        const __m128i low0 = _mm_mullo_epi16(column0, left);
        const __m128i high0 = _mm_mulhi_epu16(column0, left);
        const __m128i low1 = _mm_mullo_epi16(column1, right);
        const __m128i high1 = _mm_mulhi_epu16(column1, right);
        sums[2 * half] =
            (Ints4)_mm_add_epi32(_mm_unpacklo_epi16(low0, high0), _mm_unpacklo_epi16(low1, high1));
        sums[2 * half + 1] =
            (Ints4)_mm_add_epi32(_mm_unpackhi_epi16(low0, high0), _mm_unpackhi_epi16(low1, high1));
    }
#else
    const auto channels = [](uint32_t word) {
        return __builtin_convertvector(Uints4{word, word >> 8, word >> 16, word >> 24} & 255u,
                                       Ints4);
    };
    for (int i = 0; i < 4; ++i) {
        const int32_t fx = q.fx[i], fy = q.fy[i];
        sums[i] = channels(q.t00[i]) * ((256 - fx) * (256 - fy)) +
                  channels(q.t10[i]) * (fx * (256 - fy)) + channels(q.t01[i]) * ((256 - fx) * fy) +
                  channels(q.t11[i]) * (fx * fy);
    }
#endif
    return sums;
}

// Tap by tap (as bilinear_sums), the bilinear samples of the corners: their whole sums divided
// by 65536, which is exact in floats.
inline std::array<Floats4, 4> bilinear_pixels(const Corners4& q) {
    const std::array<Ints4, 4> sums = bilinear_sums(q);
    std::array<Floats4, 4> pixels;
    for (int i = 0; i < 4; ++i)
        pixels[i] = simd4::to_floats(sums[i]) * (1.0f / 65536.0f);
    return pixels;
}

// Lane i of element c is lane c of element i.
inline std::array<Floats4, 4> transposed(const std::array<Floats4, 4>& m) {
    const Floats4 a = __builtin_shufflevector(m[0], m[1], 0, 4, 1, 5);
    const Floats4 b = __builtin_shufflevector(m[2], m[3], 0, 4, 1, 5);
    const Floats4 c = __builtin_shufflevector(m[0], m[1], 2, 6, 3, 7);
    const Floats4 d = __builtin_shufflevector(m[2], m[3], 2, 6, 3, 7);
    return {__builtin_shufflevector(a, b, 0, 1, 4, 5), __builtin_shufflevector(a, b, 2, 3, 6, 7),
            __builtin_shufflevector(c, d, 0, 1, 4, 5), __builtin_shufflevector(c, d, 2, 3, 6, 7)};
}

// R, G, B, A (each on 0..255 for four coordinates) of the bilinear samples of one level; only the
// first `used` taps are read, unless every tap lies on a texel.
inline std::array<Floats4, 4> sample_taps(const TextureLevel& l, WrapMode wrap, const Taps<4>& taps,
                                          int used = 4) {
    if (Uints4 words; texels_at_taps(l, level_size(l), taps, words)) {
        std::array<Floats4, 4> channels;
        for (int c = 0; c < 4; ++c)
            channels[c] = channel<4>(words, c);
        return channels;
    }
    return transposed(bilinear_pixels(corners(l, wrap, taps, used)));
}

// R, G, B, A (each on 0..255 for four coordinates) of the bilinear samples of one level; only the
// first `used` coordinates are sampled.
inline std::array<Floats4, 4> sample4(const TextureLevel& l, WrapMode wrap, Floats4 u, Floats4 v,
                                      int used = 4) {
    return sample_taps(l, wrap, taps(level_size(l), u, v), used);
}

}  // namespace soft_texture_detail

inline std::array<float, 4> SoftTexture::sample(uint32_t level, float u, float v) const {
    const std::array<soft_texture_detail::Floats4, 4> s = soft_texture_detail::sample4(
        levels[std::min<std::size_t>(level, levels.size() - 1)], wrap,
        soft_texture_detail::Floats4{} + u, soft_texture_detail::Floats4{} + v, 1);
    return {s[0][0], s[1][0], s[2][0], s[3][0]};
}

}  // namespace tav
