#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace tav::gfx::test {

// How far two RGBA buffers of the same size differ, for golden pictures compared with a tolerance.
struct PixelDifference {
    int max_channel = 0;     // the largest difference of one channel
    std::size_t pixels = 0;  // pixels with any channel different
};

inline PixelDifference pixel_difference(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    PixelDifference result;
    for (std::size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
        int largest = 0;
        for (std::size_t ch = i; ch < i + 4; ++ch)
            largest = std::max(largest, std::abs(a[ch] - b[ch]));
        result.max_channel = std::max(result.max_channel, largest);
        if (largest > 0) ++result.pixels;
    }
    return result;
}

}  // namespace tav::gfx::test
