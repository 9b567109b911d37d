#include "export/yuv420.h"

#include <immintrin.h>

#include <cstring>

#include "base/cpu_clones.h"
#include "export/yuv420_p.h"

namespace tav {
namespace {

// Weights in 1/2^15: the BT.709 matrix scaled into the video range (219 luma steps and 224
// chroma steps over 255).
constexpr int shift = 15;
constexpr double kr = 0.2126;
constexpr double kb = 0.0722;
constexpr double kg = 1.0 - kr - kb;
constexpr double luma_scale = 219.0 / 255.0 * (1 << shift);
constexpr double chroma_scale = 224.0 / 255.0 * (1 << shift);

constexpr int weight(double w) {
    return static_cast<int>(w < 0 ? w - 0.5 : w + 0.5);
}

constexpr int y_r = weight(kr * luma_scale);
constexpr int y_g = weight(kg * luma_scale);
constexpr int y_b = weight(kb * luma_scale);
constexpr int u_r = weight(-kr / (2 * (1 - kb)) * chroma_scale);
constexpr int u_g = weight(-kg / (2 * (1 - kb)) * chroma_scale);
constexpr int u_b = weight(0.5 * chroma_scale);
constexpr int v_r = u_b;
constexpr int v_g = weight(-kg / (2 * (1 - kr)) * chroma_scale);
constexpr int v_b = weight(-kb / (2 * (1 - kr)) * chroma_scale);

// A pixel read as one little-endian word, so that the loops below take eight pixels at a time.
inline uint32_t pixel(const uint8_t* rgba, uint32_t x) {
    uint32_t word;
    std::memcpy(&word, rgba + 4 * std::size_t{x}, sizeof word);
    return word;
}

TAV_AVX2_CLONES void luma_row(const uint8_t* __restrict rgba, uint32_t width,
                              uint8_t* __restrict y) {
    constexpr int offset = (16 << shift) + (1 << (shift - 1));
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t p = pixel(rgba, x);
        const int r = static_cast<int>(p & 0xff);
        const int g = static_cast<int>((p >> 8) & 0xff);
        const int b = static_cast<int>((p >> 16) & 0xff);
        y[x] = static_cast<uint8_t>((y_r * r + y_g * g + y_b * b + offset) >> shift);
    }
}

// The chroma of one 2 × 2 block from its four pixels, weighted two bits further down for the sum.
inline void block_chroma(uint32_t a0, uint32_t a1, uint32_t b0, uint32_t b1, uint8_t& u,
                         uint8_t& v) {
    constexpr int sum_shift = shift + 2;
    constexpr int offset = (128 << sum_shift) + (1 << (sum_shift - 1));
    const int r = static_cast<int>((a0 & 0xff) + (a1 & 0xff) + (b0 & 0xff) + (b1 & 0xff));
    const int g = static_cast<int>(((a0 >> 8) & 0xff) + ((a1 >> 8) & 0xff) + ((b0 >> 8) & 0xff) +
                                   ((b1 >> 8) & 0xff));
    const int b = static_cast<int>(((a0 >> 16) & 0xff) + ((a1 >> 16) & 0xff) + ((b0 >> 16) & 0xff) +
                                   ((b1 >> 16) & 0xff));
    u = static_cast<uint8_t>((u_r * r + u_g * g + u_b * b + offset) >> sum_shift);
    v = static_cast<uint8_t>((v_r * r + v_g * g + v_b * b + offset) >> sum_shift);
}

// The chroma of a row pair; `below` is `above` again on an odd last row, and a lone last column
// counts twice.
TAV_AVX2_CLONES void chroma_row(const uint8_t* __restrict above, const uint8_t* __restrict below,
                                uint32_t width, uint8_t* __restrict u, uint8_t* __restrict v) {
    const uint32_t pairs = width / 2;
    for (uint32_t x = 0; x < pairs; ++x) {
        block_chroma(pixel(above, 2 * x), pixel(above, 2 * x + 1), pixel(below, 2 * x),
                     pixel(below, 2 * x + 1), u[x], v[x]);
    }
    if (width % 2 != 0) {
        const uint32_t last = width - 1;
        block_chroma(pixel(above, last), pixel(above, last), pixel(below, last), pixel(below, last),
                     u[pairs], v[pairs]);
    }
}

// Both rows' luma and their blocks' chroma from the even column `first` on; `below` is `above`
// on an odd last row, whose luma then goes to `y_above` alone.
void row_pair_plain(const uint8_t* above, const uint8_t* below, uint32_t first, uint32_t width,
                    uint8_t* y_above, uint8_t* y_below, uint8_t* u, uint8_t* v) {
    luma_row(above + 4 * std::size_t{first}, width - first, y_above + first);
    if (below != above) luma_row(below + 4 * std::size_t{first}, width - first, y_below + first);
    chroma_row(above + 4 * std::size_t{first}, below + 4 * std::size_t{first}, width - first,
               u + first / 2, v + first / 2);
}

// Pairs of 16-bit weights for `madd`, as one 32-bit lane.
constexpr int32_t weights(int low, int high) {
    return static_cast<int32_t>((static_cast<uint32_t>(high) << 16) |
                                (static_cast<uint32_t>(low) & 0xffff));
}

// A pixel's red and blue as a pair of 16-bit lanes, and its green and alpha as another.
TAV_AVX2_ONLY [[gnu::always_inline]] inline __m256i red_blue(__m256i pixels) {
    return _mm256_and_si256(pixels, _mm256_set1_epi16(0xff));
}
TAV_AVX2_ONLY [[gnu::always_inline]] inline __m256i green_alpha(__m256i pixels) {
    return _mm256_srli_epi16(pixels, 8);
}

TAV_AVX2_ONLY [[gnu::always_inline]] inline __m256i load(const uint8_t* pixels) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
}

// The luma of eight pixels, in 32-bit lanes.
TAV_AVX2_ONLY [[gnu::always_inline]] inline __m256i luma8(__m256i pixels) {
    const __m256i sum =
        _mm256_add_epi32(_mm256_madd_epi16(red_blue(pixels), _mm256_set1_epi32(weights(y_r, y_b))),
                         _mm256_madd_epi16(green_alpha(pixels), _mm256_set1_epi32(y_g)));
    constexpr int offset = (16 << shift) + (1 << (shift - 1));
    return _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(offset)), shift);
}

// The blue and red chroma of the four 2 × 2 blocks of eight pixels in each of two rows,
// alternating in 32-bit lanes. Each block's channel sums fill both halves of its 64 bits, which
// `madd` weighs for blue in the low half and for red in the high.
TAV_AVX2_ONLY [[gnu::always_inline]] inline __m256i chroma8(__m256i top, __m256i bottom) {
    __m256i rb = _mm256_add_epi16(red_blue(top), red_blue(bottom));
    __m256i ga = _mm256_add_epi16(green_alpha(top), green_alpha(bottom));
    rb = _mm256_add_epi16(rb, _mm256_shuffle_epi32(rb, 0xb1));
    ga = _mm256_add_epi16(ga, _mm256_shuffle_epi32(ga, 0xb1));
    const __m256i rb_weights = _mm256_setr_epi32(
        weights(u_r, u_b), weights(v_r, v_b), weights(u_r, u_b), weights(v_r, v_b),
        weights(u_r, u_b), weights(v_r, v_b), weights(u_r, u_b), weights(v_r, v_b));
    const __m256i ga_weights =
        _mm256_setr_epi32(weights(u_g, 0), weights(v_g, 0), weights(u_g, 0), weights(v_g, 0),
                          weights(u_g, 0), weights(v_g, 0), weights(u_g, 0), weights(v_g, 0));
    const __m256i sum =
        _mm256_add_epi32(_mm256_madd_epi16(rb, rb_weights), _mm256_madd_epi16(ga, ga_weights));
    constexpr int sum_shift = shift + 2;
    constexpr int offset = (128 << sum_shift) + (1 << (sum_shift - 1));
    return _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(offset)), sum_shift);
}

// The same as row_pair_plain, sixteen pixels of each row at a time, in the same integer sums, each
// exact in 32 bits.
TAV_AVX2_ONLY void row_pair_avx2(const uint8_t* above, const uint8_t* below, uint32_t width,
                                 uint8_t* y_above, uint8_t* y_below, uint8_t* u, uint8_t* v) {
    // The packs leave each 128-bit lane with four luma bytes from each of four vectors.
    const __m256i luma_order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    // Per 128-bit lane, four blocks' blue chroma bytes, then their red.
    const __m256i chroma_order =
        _mm256_setr_epi8(0, 2, 4, 6, 1, 3, 5, 7, 8, 10, 12, 14, 9, 11, 13, 15, 0, 2, 4, 6, 1, 3, 5,
                         7, 8, 10, 12, 14, 9, 11, 13, 15);
    uint32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i a0 = load(above + 4 * std::size_t{x});
        const __m256i a1 = load(above + 4 * std::size_t{x} + 32);
        const __m256i b0 = load(below + 4 * std::size_t{x});
        const __m256i b1 = load(below + 4 * std::size_t{x} + 32);
        const __m256i lumas = _mm256_permutevar8x32_epi32(
            _mm256_packus_epi16(_mm256_packs_epi32(luma8(a0), luma8(a1)),
                                _mm256_packs_epi32(luma8(b0), luma8(b1))),
            luma_order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y_above + x), _mm256_castsi256_si128(lumas));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y_below + x),
                         _mm256_extracti128_si256(lumas, 1));
        const __m256i words =
            _mm256_permute4x64_epi64(_mm256_packs_epi32(chroma8(a0, b0), chroma8(a1, b1)), 0xd8);
        const __m256i bytes = _mm256_shuffle_epi8(_mm256_packus_epi16(words, words), chroma_order);
        const __m128i blue_red =
            _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x / 2), blue_red);
        _mm_storeh_pd(reinterpret_cast<double*>(v + x / 2), _mm_castsi128_pd(blue_red));
    }
    if (x < width) row_pair_plain(above, below, x, width, y_above, y_below, u, v);
}

}  // namespace

std::size_t yuv420_size(uint32_t width, uint32_t height) {
    const std::size_t chroma = std::size_t{(width + 1) / 2} * ((height + 1) / 2);
    return std::size_t{width} * height + 2 * chroma;
}

void rgba_to_yuv420_on(bool avx2, std::span<const uint8_t> rgba, uint32_t width, uint32_t height,
                       std::span<uint8_t> yuv) {
    const std::size_t stride = std::size_t{width} * 4;
    const std::size_t chroma_width = (width + 1) / 2;
    uint8_t* y = yuv.data();
    uint8_t* u = y + std::size_t{width} * height;
    uint8_t* v = u + chroma_width * ((height + 1) / 2);
    // Each pair of rows in one go, while its pixels are in the cache.
    for (uint32_t row = 0; row < height; row += 2) {
        const uint8_t* above = rgba.data() + row * stride;
        const bool pair = row + 1 < height;
        const uint8_t* below = pair ? above + stride : above;
        uint8_t* y_above = y + row * std::size_t{width};
        uint8_t* y_below = pair ? y_above + width : y_above;
        const std::size_t at = row / 2 * chroma_width;
        if (avx2) {
            row_pair_avx2(above, below, width, y_above, y_below, u + at, v + at);
        } else {
            row_pair_plain(above, below, 0, width, y_above, y_below, u + at, v + at);
        }
    }
}

void rgba_to_yuv420(std::span<const uint8_t> rgba, uint32_t width, uint32_t height,
                    std::span<uint8_t> yuv) {
    static const bool avx2 = has_avx2();
    rgba_to_yuv420_on(avx2, rgba, width, height, yuv);
}

}  // namespace tav
