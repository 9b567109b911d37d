#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/png.h"

namespace tav {

// The source samples one target sample takes along an axis: `count` of them from `first`, their
// weights from `weight` on in the axis' weight list.
struct FilterTaps {
    uint32_t first = 0;
    uint32_t count = 0;
    uint32_t weight = 0;
};

struct AxisFilter {
    std::vector<FilterTaps> taps;  // one per target sample
    std::vector<float> weights;    // normalised, in source order
};

// Resamples an unmultiplied RGBA picture (each side at least 1) to width × height (each at least
// 1) by a separable triangle filter, vertical pass first, one target row at a time. Along an axis
// with ratio r = source / target and support S = max(r, 1), target sample i is centred at
// (i + 0.5)·r and takes source samples floor(centre − S) .. ceil(centre + S) − 1, clamped to the
// picture, each weighted max(0, 1 − |j − (centre − 0.5)| / S), the weights normalised to sum 1.
// All in 32-bit floats, sums in source order; the horizontal pass clamps each channel to 0..255
// and rounds halves away from zero. The picture must outlive the filter.
struct TriangleFilter {
    const gfx::RgbaImage* picture = nullptr;
    AxisFilter across;
    AxisFilter down;
    std::vector<float> column_sums;  // one row of the vertical pass, reused
};

TriangleFilter triangle_filter(const gfx::RgbaImage& picture, uint32_t width, uint32_t height);

// Writes target row `y` (width × 4 bytes) to `out`. Allocates nothing.
void resize_row(TriangleFilter& filter, uint32_t y, std::span<uint8_t> out);

}  // namespace tav
