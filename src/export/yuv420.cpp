#include "export/yuv420.h"

// Declares the AVX2 forms of the builtins below too.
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

// Adds the video range's floor and rounds to the nearest. The chroma weighs the sums of 2 × 2
// pixels, two bits further down.
constexpr int luma_offset = (16 << shift) + (1 << (shift - 1));
constexpr int chroma_shift = shift + 2;
constexpr int chroma_offset = (128 << chroma_shift) + (1 << (chroma_shift - 1));

// A pixel read as one little-endian word.
inline uint32_t pixel(const uint8_t* rgba, uint32_t x) {
    uint32_t word;
    std::memcpy(&word, rgba + 4 * std::size_t{x}, sizeof word);
    return word;
}

void luma_row(const uint8_t* __restrict rgba, uint32_t width, uint8_t* __restrict y) {
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t p = pixel(rgba, x);
        const int r = static_cast<int>(p & 0xff);
        const int g = static_cast<int>((p >> 8) & 0xff);
        const int b = static_cast<int>((p >> 16) & 0xff);
        y[x] = static_cast<uint8_t>((y_r * r + y_g * g + y_b * b + luma_offset) >> shift);
    }
}

// The chroma of one 2 × 2 block from its four pixels.
inline void block_chroma(uint32_t a0, uint32_t a1, uint32_t b0, uint32_t b1, uint8_t& u,
                         uint8_t& v) {
    const int r = static_cast<int>((a0 & 0xff) + (a1 & 0xff) + (b0 & 0xff) + (b1 & 0xff));
    const int g = static_cast<int>(((a0 >> 8) & 0xff) + ((a1 >> 8) & 0xff) + ((b0 >> 8) & 0xff) +
                                   ((b1 >> 8) & 0xff));
    const int b = static_cast<int>(((a0 >> 16) & 0xff) + ((a1 >> 16) & 0xff) + ((b0 >> 16) & 0xff) +
                                   ((b1 >> 16) & 0xff));
    u = static_cast<uint8_t>((u_r * r + u_g * g + u_b * b + chroma_offset) >> chroma_shift);
    v = static_cast<uint8_t>((v_r * r + v_g * g + v_b * b + chroma_offset) >> chroma_shift);
}

// The chroma of a row pair; `below` is `above` again on an odd last row, and a lone last column
// counts twice.
void chroma_row(const uint8_t* __restrict above, const uint8_t* __restrict below, uint32_t width,
                uint8_t* __restrict u, uint8_t* __restrict v) {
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

// Both rows' luma and their blocks' chroma from the even column `first` on, a pixel at a time;
// `below` is `above` on an odd last row, whose luma then goes to `y_above` alone.
void row_pair_scalar(const uint8_t* above, const uint8_t* below, uint32_t first, uint32_t width,
                     uint8_t* y_above, uint8_t* y_below, uint8_t* u, uint8_t* v) {
    luma_row(above + 4 * std::size_t{first}, width - first, y_above + first);
    if (below != above) luma_row(below + 4 * std::size_t{first}, width - first, y_below + first);
    chroma_row(above + 4 * std::size_t{first}, below + 4 * std::size_t{first}, width - first,
               u + first / 2, v + first / 2);
}

// The vectors of N pixels, read as 32-bit, 16-bit or 8-bit lanes. Eight pixels fill an AVX2
// register, so their code is only ever inlined into functions marked TAV_AVX2_ONLY.
template <int N>
struct Lanes {
    using Dwords [[gnu::vector_size(4 * N)]] = int32_t;
    using Words [[gnu::vector_size(4 * N)]] = int16_t;
    using Uwords [[gnu::vector_size(4 * N)]] = uint16_t;
    using Bytes [[gnu::vector_size(4 * N)]] = char;
};
using Dwords4 = Lanes<4>::Dwords;
using Words4 = Lanes<4>::Words;
using Dwords8 = Lanes<8>::Dwords;
using Words8 = Lanes<8>::Words;

// The pairwise products of 16-bit lanes, each adjacent two summed into 32 bits (pmaddwd).
[[gnu::always_inline]] inline Dwords4 madd(Words4 a, Words4 b) {
    return __builtin_ia32_pmaddwd128(a, b);
}
[[gnu::always_inline]] inline Dwords8 madd(Words8 a, Words8 b) {
    return __builtin_ia32_pmaddwd256(a, b);
}
// 32-bit lanes narrowed to 16 bits, then 16-bit ones to 8 bits, with saturation; the 256-bit
// forms narrow each 128-bit half on its own.
[[gnu::always_inline]] inline Words4 narrow(Dwords4 a, Dwords4 b) {
    return __builtin_ia32_packssdw128(a, b);
}
[[gnu::always_inline]] inline Words8 narrow(Dwords8 a, Dwords8 b) {
    return __builtin_ia32_packssdw256(a, b);
}
[[gnu::always_inline]] inline Dwords4 narrow(Words4 a, Words4 b) {
    return reinterpret_cast<Dwords4>(__builtin_ia32_packuswb128(a, b));
}
[[gnu::always_inline]] inline Dwords8 narrow(Words8 a, Words8 b) {
    return reinterpret_cast<Dwords8>(__builtin_ia32_packuswb256(a, b));
}

// Pairs of 16-bit weights for madd, as one 32-bit lane.
constexpr int32_t weights(int low, int high) {
    return static_cast<int32_t>((static_cast<uint32_t>(high) << 16) |
                                (static_cast<uint32_t>(low) & 0xffff));
}

// Each pixel's red and blue as a pair of 16-bit lanes, and its green and alpha as another, so
// that madd weighs a pair in one step (alpha by 0).
template <int N>
[[gnu::always_inline]] inline Lanes<N>::Words red_blue(typename Lanes<N>::Dwords pixels) {
    return reinterpret_cast<Lanes<N>::Words>(pixels & 0x00ff00ff);
}
template <int N>
[[gnu::always_inline]] inline Lanes<N>::Words green_alpha(typename Lanes<N>::Dwords pixels) {
    return reinterpret_cast<Lanes<N>::Words>(reinterpret_cast<Lanes<N>::Uwords>(pixels) >> 8);
}

// The luma of N pixels, as luma_row gives it: the same sums, exact in 32 bits.
template <int N>
[[gnu::always_inline]] inline Lanes<N>::Dwords luma_lanes(typename Lanes<N>::Dwords pixels) {
    using Dwords = Lanes<N>::Dwords;
    using Words = Lanes<N>::Words;
    const Dwords sum =
        madd(red_blue<N>(pixels), reinterpret_cast<Words>(Dwords{} + weights(y_r, y_b))) +
        madd(green_alpha<N>(pixels), reinterpret_cast<Words>(Dwords{} + weights(y_g, 0)));
    return (sum + luma_offset) >> shift;
}

// Each pixel's column sums plus its neighbour's in the block: the block's sums in both. Helpers of
// the vector paths are free functions, always inlined: a lambda would not take the AVX2 target
// of its caller and would pass the vectors another way.
template <int N>
[[gnu::always_inline]] inline Lanes<N>::Words block_sums(typename Lanes<N>::Words column_sums) {
    using Dwords = Lanes<N>::Dwords;
    using Words = Lanes<N>::Words;
    const auto pixels = reinterpret_cast<Dwords>(column_sums);
    Dwords neighbours;
    for (int i = 0; i < N; ++i)
        neighbours[i] = pixels[i ^ 1];
    return column_sums + reinterpret_cast<Words>(neighbours);
}

// N pixels from `rgba`.
template <int N>
[[gnu::always_inline]] inline Lanes<N>::Dwords load_pixels(const uint8_t* rgba) {
    typename Lanes<N>::Dwords pixels;
    std::memcpy(&pixels, rgba, sizeof pixels);
    return pixels;
}

// The blue and red chroma of the N / 2 blocks of N pixels in each of two rows, alternating, as
// block_chroma gives them. Each block's channel sums fill both halves of its 64 bits, which madd
// weighs for blue in the low half and for red in the high.
template <int N>
[[gnu::always_inline]] inline Lanes<N>::Dwords chroma_lanes(typename Lanes<N>::Dwords top,
                                                            typename Lanes<N>::Dwords bottom) {
    using Dwords = Lanes<N>::Dwords;
    using Words = Lanes<N>::Words;
    const Words rb = block_sums<N>(red_blue<N>(top) + red_blue<N>(bottom));
    const Words ga = block_sums<N>(green_alpha<N>(top) + green_alpha<N>(bottom));
    Dwords rb_weights, ga_weights;
    for (int i = 0; i < N; i += 2) {
        rb_weights[i] = weights(u_r, u_b);
        rb_weights[i + 1] = weights(v_r, v_b);
        ga_weights[i] = weights(u_g, 0);
        ga_weights[i + 1] = weights(v_g, 0);
    }
    const Dwords sum = madd(rb, reinterpret_cast<Words>(rb_weights)) +
                       madd(ga, reinterpret_cast<Words>(ga_weights));
    return (sum + chroma_offset) >> chroma_shift;
}

// row_pair_scalar's bytes, 2N pixels of each row at a time; each pixel is read once.
template <int N>
[[gnu::always_inline]] inline void row_pair_lanes(const uint8_t* above, const uint8_t* below,
                                                  uint32_t width, uint8_t* y_above,
                                                  uint8_t* y_below, uint8_t* u, uint8_t* v) {
    using Dwords = Lanes<N>::Dwords;
    uint32_t x = 0;
    for (; x + 2 * N <= width; x += 2 * N) {
        const Dwords a0 = load_pixels<N>(above + 4 * std::size_t{x});
        const Dwords a1 = load_pixels<N>(above + 4 * std::size_t{x + N});
        const Dwords b0 = load_pixels<N>(below + 4 * std::size_t{x});
        const Dwords b1 = load_pixels<N>(below + 4 * std::size_t{x + N});
        Dwords lumas = narrow(narrow(luma_lanes<N>(a0), luma_lanes<N>(a1)),
                              narrow(luma_lanes<N>(b0), luma_lanes<N>(b1)));
        const Dwords c0 = chroma_lanes<N>(a0, b0);
        const Dwords c1 = chroma_lanes<N>(a1, b1);
        if constexpr (N == 4) {
            std::memcpy(y_above + x, &lumas, 8);
            std::memcpy(y_below + x, &lumas[2], 8);
            const Words4 words = narrow(__builtin_shufflevector(c0, c1, 0, 2, 4, 6),
                                        __builtin_shufflevector(c0, c1, 1, 3, 5, 7));
            const Dwords4 bytes = narrow(words, words);
            std::memcpy(u + x / 2, &bytes[0], 4);
            std::memcpy(v + x / 2, &bytes[1], 4);
        } else {
            // Narrowing by halves leaves four pixels of each vector in turn in each half.
            lumas = __builtin_shufflevector(lumas, lumas, 0, 4, 1, 5, 2, 6, 3, 7);
            std::memcpy(y_above + x, &lumas, 16);
            std::memcpy(y_below + x, &lumas[4], 16);
            // The same leaves blocks 0, 1, 4, 5 in the low half and 2, 3, 6, 7 in the high: the
            // quarters go in order, then each half's blue bytes before its red.
            Dwords8 words = reinterpret_cast<Dwords8>(narrow(c0, c1));
            words = __builtin_shufflevector(words, words, 0, 1, 4, 5, 2, 3, 6, 7);
            auto bytes = reinterpret_cast<Lanes<8>::Bytes>(
                narrow(reinterpret_cast<Words8>(words), reinterpret_cast<Words8>(words)));
            bytes = __builtin_shufflevector(bytes, bytes, 0, 2, 4, 6, 1, 3, 5, 7, 8, 10, 12, 14, 9,
                                            11, 13, 15, 16, 18, 20, 22, 17, 19, 21, 23, 24, 26, 28,
                                            30, 25, 27, 29, 31);
            const auto blue_red = reinterpret_cast<Dwords8>(bytes);
            const Dwords4 planes = __builtin_shufflevector(blue_red, blue_red, 0, 4, 1, 5);
            std::memcpy(u + x / 2, &planes[0], 8);
            std::memcpy(v + x / 2, &planes[2], 8);
        }
    }
    if (x < width) row_pair_scalar(above, below, x, width, y_above, y_below, u, v);
}

TAV_AVX2_ONLY void row_pair_eight(const uint8_t* above, const uint8_t* below, uint32_t width,
                                  uint8_t* y_above, uint8_t* y_below, uint8_t* u, uint8_t* v) {
    row_pair_lanes<8>(above, below, width, y_above, y_below, u, v);
}

}  // namespace

std::size_t yuv420_size(uint32_t width, uint32_t height) {
    const std::size_t chroma = std::size_t{(width + 1) / 2} * ((height + 1) / 2);
    return std::size_t{width} * height + 2 * chroma;
}

void rgba_to_yuv420_on(Yuv420Lanes lanes, std::span<const uint8_t> rgba, uint32_t width,
                       uint32_t height, std::span<uint8_t> yuv) {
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
        switch (lanes) {
            case Yuv420Lanes::one:
                row_pair_scalar(above, below, 0, width, y_above, y_below, u + at, v + at);
                break;
            case Yuv420Lanes::four:
                row_pair_lanes<4>(above, below, width, y_above, y_below, u + at, v + at);
                break;
            case Yuv420Lanes::eight:
                row_pair_eight(above, below, width, y_above, y_below, u + at, v + at);
                break;
        }
    }
}

void rgba_to_yuv420(std::span<const uint8_t> rgba, uint32_t width, uint32_t height,
                    std::span<uint8_t> yuv) {
    static const Yuv420Lanes lanes = has_avx2() ? Yuv420Lanes::eight : Yuv420Lanes::four;
    rgba_to_yuv420_on(lanes, rgba, width, height, yuv);
}

}  // namespace tav
