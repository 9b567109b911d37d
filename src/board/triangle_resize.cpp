/*
 * Scales an RGBA picture with a triangle filter, one output row per call. The taps and weights of
 * both axes are worked out once; each row then blends the source rows it needs into column_sums,
 * and blends those sums across into pixels. The filter points at the picture without owning it, so
 * the picture must outlive it. The sums are cleared at each call, so rows can be asked for in any
 * order, but calls sharing a filter must not overlap.
 */
#include "board/triangle_resize_p.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tav {
namespace {

AxisFilter axis_filter(uint32_t source, uint32_t target) {
    const float ratio = static_cast<float>(source) / static_cast<float>(target);
    // Shrinking widens the triangle so that no source sample is skipped. From 4 samples to 2,
    // ratio and support are 2; output 0 has its middle at 0.5 and takes samples 0 to 2 with
    // weights 0.75, 0.75 and 0.25, which divided by 1.75 become 3/7, 3/7 and 1/7.
    const float support = std::fmax(ratio, 1.0f);
    AxisFilter filter;
    filter.taps.reserve(target);
    const auto last = static_cast<int64_t>(source) - 1;
    for (uint32_t i = 0; i < target; ++i) {
        const float centre = (static_cast<float>(i) + 0.5f) * ratio;
        const float middle = centre - 0.5f;
        const int64_t first =
            std::clamp(static_cast<int64_t>(std::floor(centre - support)), int64_t{0}, last);
        const int64_t end =
            std::clamp(static_cast<int64_t>(std::ceil(centre + support)) - 1, first, last) + 1;
        const auto offset = static_cast<uint32_t>(filter.weights.size());
        float sum = 0.0f;
        for (int64_t j = first; j < end; ++j) {
            const float distance = std::fabs(static_cast<float>(j) - middle);
            const float weight = std::fmax(0.0f, 1.0f - distance / support);
            filter.weights.push_back(weight);
            sum += weight;
        }
        // The sample nearest the middle lies in the window at most half a sample away, so the
        // sum is never 0.
        for (auto w = filter.weights.begin() + offset; w != filter.weights.end(); ++w)
            *w /= sum;
        filter.taps.push_back(
            {static_cast<uint32_t>(first), static_cast<uint32_t>(end - first), offset});
    }
    return filter;
}

// Clamped to 0..255 and rounded to the nearest whole number, halves away from zero. Never NaN:
// the sums are of bytes with finite weights.
uint8_t rounded_channel(float value) {
    const float clamped = std::clamp(value, 0.0f, 255.0f);
    const auto whole = static_cast<uint8_t>(clamped);
    // At 255 the fraction is 0, so the added one cannot wrap the byte.
    return static_cast<uint8_t>(whole + (clamped - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

}  // namespace

TriangleFilter triangle_filter(const gfx::RgbaImage& picture, uint32_t width, uint32_t height) {
    return {.picture = &picture,
            .across = axis_filter(picture.width, width),
            .down = axis_filter(picture.height, height),
            .column_sums = std::vector<float>(std::size_t{picture.width} * 4)};
}

void resize_row(TriangleFilter& filter, uint32_t y, std::span<uint8_t> out) {
    // Four floats per source pixel, so this is also a source row's length in bytes.
    const std::size_t source_row = filter.column_sums.size();
    const FilterTaps& rows = filter.down.taps[y];
    float* sums = filter.column_sums.data();
    std::fill_n(sums, source_row, 0.0f);
    for (uint32_t k = 0; k < rows.count; ++k) {
        const float weight = filter.down.weights[rows.weight + k];
        const uint8_t* row = filter.picture->bytes.data() + (rows.first + k) * source_row;
        for (std::size_t i = 0; i < source_row; ++i)
            sums[i] += weight * static_cast<float>(row[i]);
    }
    const std::size_t width = filter.across.taps.size();
    for (std::size_t x = 0; x < width; ++x) {
        const FilterTaps& columns = filter.across.taps[x];
        float pixel[4] = {};
        for (uint32_t k = 0; k < columns.count; ++k) {
            const float weight = filter.across.weights[columns.weight + k];
            const float* column = sums + std::size_t{columns.first + k} * 4;
            for (int channel = 0; channel < 4; ++channel)
                pixel[channel] += weight * column[channel];
        }
        // Rounding waits until both passes are done, so the sums keep their fractions.
        for (int channel = 0; channel < 4; ++channel)
            out[x * 4 + channel] = rounded_channel(pixel[channel]);
    }
}

}  // namespace tav
