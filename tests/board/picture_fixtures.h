#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "board/triangle_resize_p.h"
#include "gfx/png.h"

namespace tav::test {

// A picture of random channel values from `low` to `high`, the same for the same seed.
inline gfx::RgbaImage random_picture(uint32_t width, uint32_t height, uint32_t seed, int low = 0,
                                     int high = 255) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(low, high);
    gfx::RgbaImage image{width, height, std::vector<uint8_t>(std::size_t{width} * height * 4)};
    for (uint8_t& value : image.bytes)
        value = static_cast<uint8_t>(byte(random));
    return image;
}

// The whole picture resampled by the triangle filter, row after row.
inline gfx::RgbaImage resized(const gfx::RgbaImage& source, uint32_t width, uint32_t height) {
    TriangleFilter filter = triangle_filter(source, width, height);
    gfx::RgbaImage out{width, height, std::vector<uint8_t>(std::size_t{width} * height * 4)};
    for (uint32_t y = 0; y < height; ++y) {
        resize_row(
            filter, y,
            std::span(out.bytes).subspan(std::size_t{y} * width * 4, std::size_t{width} * 4));
    }
    return out;
}

}  // namespace tav::test
