#include "export/yuv420.h"

#include <cstring>

#include "base/cpu_clones.h"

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

}  // namespace

std::size_t yuv420_size(uint32_t width, uint32_t height) {
    const std::size_t chroma = std::size_t{(width + 1) / 2} * ((height + 1) / 2);
    return std::size_t{width} * height + 2 * chroma;
}

void rgba_to_yuv420(std::span<const uint8_t> rgba, uint32_t width, uint32_t height,
                    std::span<uint8_t> yuv) {
    const std::size_t stride = std::size_t{width} * 4;
    const std::size_t chroma_width = (width + 1) / 2;
    uint8_t* y = yuv.data();
    uint8_t* u = y + std::size_t{width} * height;
    uint8_t* v = u + chroma_width * ((height + 1) / 2);
    for (uint32_t row = 0; row < height; ++row)
        luma_row(rgba.data() + row * stride, width, y + row * std::size_t{width});
    for (uint32_t row = 0; row < height; row += 2) {
        const uint8_t* above = rgba.data() + row * stride;
        const uint8_t* below = row + 1 < height ? above + stride : above;
        const std::size_t at = row / 2 * chroma_width;
        chroma_row(above, below, width, u + at, v + at);
    }
}

}  // namespace tav
