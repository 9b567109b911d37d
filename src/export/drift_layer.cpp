#include "export/drift_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tav {
namespace {

constexpr int tap_fraction_bits = 32;  // fraction bits of a DriftMap
// Added to a tap before its fraction is cut to the 8 bits of a bilinear weight: rounds it.
constexpr int64_t tap_weight_rounding = int64_t{1} << (tap_fraction_bits - 9);

int64_t tap_fixed(double value) {
    return std::llround(std::ldexp(value, tap_fraction_bits));
}

// The first column whose tap (start + x·step) reaches `at`, for a tap before it.
uint32_t first_reaching(int64_t at, int64_t start, int64_t step) {
    return static_cast<uint32_t>((at - start + step - 1) / step);
}

// Lays the taps of output columns [x, end) of one row over its pixels `out`: `upper` and `lower`
// are the layer rows above and below the taps, `fy` their weight in 256ths.
void compose_run(uint8_t* out, uint32_t x, uint32_t end, const uint8_t* upper, const uint8_t* lower,
                 uint32_t fy, int64_t start, int64_t step) {
#ifdef __SSE2__
    // One pixel's four channels in 16-bit lanes: the rows blended first (each sum below 2^16,
    // so exact in 16 bits), then the columns in 32-bit lanes; the same integers as blending
    // the columns first.
    const __m128i zero = _mm_setzero_si128();
    const __m128i up = _mm_set1_epi16(static_cast<short>(256 - fy));
    const __m128i down = _mm_set1_epi16(static_cast<short>(fy));
    const __m128i half = _mm_set1_epi32(32768);
    const __m128i round = _mm_set1_epi16(128);
    const __m128i full = _mm_set1_epi16(255);
    for (; x < end; ++x) {
        const int64_t tap = start + step * x;
        const auto i = static_cast<std::size_t>(tap >> tap_fraction_bits) * 4;
        uint64_t above, below;
        std::memcpy(&above, upper + i, 8);
        std::memcpy(&below, lower + i, 8);
        if (((above | below) & 0xff000000ff000000u) == 0) continue;
        const auto fx = static_cast<short>((tap >> (tap_fraction_bits - 8)) & 255);
        const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<int64_t>(above)), zero);
        const __m128i c = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<int64_t>(below)), zero);
        const __m128i rows = _mm_add_epi16(_mm_mullo_epi16(a, up), _mm_mullo_epi16(c, down));
        const __m128i across = _mm_set_epi16(
            fx, fx, fx, fx, static_cast<short>(256 - fx), static_cast<short>(256 - fx),
            static_cast<short>(256 - fx), static_cast<short>(256 - fx));
        const __m128i low = _mm_mullo_epi16(rows, across);
        const __m128i high = _mm_mulhi_epu16(rows, across);
        const __m128i sum = _mm_add_epi32(
            _mm_add_epi32(_mm_unpacklo_epi16(low, high), _mm_unpackhi_epi16(low, high)), half);
        const __m128i tapped = _mm_packs_epi32(_mm_srli_epi32(sum, 16), zero);
        // "Over", held to 255: the pack saturates.
        const __m128i keep = _mm_sub_epi16(full, _mm_shufflelo_epi16(tapped, 0xff));
        uint8_t* pixel = out + std::size_t{x} * 4;
        uint32_t under;
        std::memcpy(&under, pixel, 4);
        const __m128i t = _mm_add_epi16(
            _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(under)), zero),
                            keep),
            round);
        const __m128i kept = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        const auto result = static_cast<uint32_t>(
            _mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(tapped, kept), zero)));
        std::memcpy(pixel, &result, 4);
    }
#else
    // Rounded x / 255 for x up to 255 · 255.
    auto rounded_255th = [](uint32_t x) {
        const uint32_t t = x + 128;
        return (t + (t >> 8)) >> 8;
    };
    for (; x < end; ++x) {
        const int64_t tap = start + step * x;
        const auto i = static_cast<std::size_t>(tap >> tap_fraction_bits) * 4;
        const uint32_t fx = static_cast<uint32_t>(tap >> (tap_fraction_bits - 8)) & 255;
        const uint8_t* a = upper + i;
        const uint8_t* c = lower + i;
        if ((a[3] | a[7] | c[3] | c[7]) == 0) continue;
        auto tap_of = [&](std::size_t ch) {
            const uint32_t top = a[ch] * (256 - fx) + a[ch + 4] * fx;
            const uint32_t bottom = c[ch] * (256 - fx) + c[ch + 4] * fx;
            return (top * (256 - fy) + bottom * fy + 32768) >> 16;
        };
        const uint32_t alpha = tap_of(3);
        uint8_t* pixel = out + std::size_t{x} * 4;
        for (std::size_t ch = 0; ch < 4; ++ch) {
            const uint32_t over = ch == 3 ? alpha : tap_of(ch);
            // At most 255, as the rasteriser's "over": a colour may pass its alpha.
            pixel[ch] = static_cast<uint8_t>(
                std::min(255u, over + rounded_255th(pixel[ch] * (255 - alpha))));
        }
    }
#endif
}

}  // namespace

Camera drift_layer_view(Camera view, uint32_t width, uint32_t height, float board_width) {
    const double rung = std::floor(std::log(static_cast<double>(view.zoom)) /
                                   std::log1p(static_cast<double>(drift_zoom_step)));
    const double zoom = std::pow(1.0 + drift_zoom_step, rung - 1.0);
    // A rung below leaves at least a 70th of the frame's width and height either side; the grid
    // moves the centre by at most a 100th of the shorter.
    const double cell = std::min(width, height) / 50.0 / (zoom * width / board_width);
    auto snapped = [&](float at) {
        return static_cast<float>(std::round(static_cast<double>(at) / cell) * cell);
    };
    return {{snapped(view.center.x), snapped(view.center.y)}, static_cast<float>(zoom)};
}

DriftMap drift_map(Camera layer, Camera frame, uint32_t width, uint32_t height, float board_width,
                   uint32_t scale) {
    const double ratio = static_cast<double>(layer.zoom) / frame.zoom;  // layer pixels per frame's
    const double layer_k = static_cast<double>(layer.zoom) * width / board_width;
    const double s = scale;
    // A frame pixel's centre p lands at R + (p − R)·ratio + (c_frame − c_layer)·k_layer, R the
    // middle; in layer pixels s times that, whose pixel i has its centre at i + 0.5.
    auto start = [&](double middle, float frame_centre, float layer_centre) {
        const double moved = (static_cast<double>(frame_centre) - layer_centre) * layer_k;
        return tap_fixed(s * (middle + (0.5 - middle) * ratio + moved) - 0.5);
    };
    return {.x0 = start(width / 2.0, frame.center.x, layer.center.x),
            .y0 = start(height / 2.0, frame.center.y, layer.center.y),
            .step = tap_fixed(s * ratio)};
}

bool drift_taps_inside(const DriftMap& map, uint32_t width, uint32_t height, uint32_t scale) {
    auto inside = [&](int64_t start, uint32_t count) {
        const int64_t last = int64_t{scale} * count - 1;
        const int64_t low = (start + tap_weight_rounding) >> tap_fraction_bits;
        const int64_t high =
            (start + map.step * (count - 1) + tap_weight_rounding) >> tap_fraction_bits;
        return map.step > 0 && low >= 0 && high + 1 <= last;
    };
    return inside(map.x0, width) && inside(map.y0, height);
}

float corner_shift(Camera from, Camera to, uint32_t width, uint32_t height, float board_width) {
    const float k = to.zoom * static_cast<float>(width) / board_width;
    const float grow = to.zoom / from.zoom - 1.0f;
    const float dx = (from.center.x - to.center.x) * k;
    const float dy = (from.center.y - to.center.y) * k;
    const float half_w = static_cast<float>(width) / 2.0f;
    const float half_h = static_cast<float>(height) / 2.0f;
    float most = 0.0f;
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f})
            most = std::max(most, std::hypot(sx * half_w * grow + dx, sy * half_h * grow + dy));
    }
    return most;
}

void mark_drift_tiles(std::span<const uint8_t> layer, uint32_t width, uint32_t height,
                      std::vector<uint8_t>& tiles) {
    const uint32_t across = (width + drift_tile - 1) / drift_tile;
    const uint32_t down = (height + drift_tile - 1) / drift_tile;
    // One more row and column of squares, never marked, so that each looks right and down alike.
    tiles.assign(std::size_t{across + 1} * (down + 1), 0);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = tiles.data() + std::size_t{y / drift_tile} * (across + 1);
        const uint8_t* pixels = layer.data() + std::size_t{y} * width * 4;
        for (uint32_t tx = 0; tx < across; ++tx) {
            if (row[tx]) continue;
            const uint32_t end = std::min(width, (tx + 1) * drift_tile);
            for (uint32_t x = tx * drift_tile; x < end; ++x) {
                if (pixels[x * 4 + 3] != 0) {
                    row[tx] = 1;
                    break;
                }
            }
        }
    }
    for (uint32_t ty = 0; ty < down; ++ty) {
        uint8_t* row = tiles.data() + std::size_t{ty} * (across + 1);
        const uint8_t* below = row + across + 1;
        for (uint32_t tx = 0; tx < across; ++tx)
            row[tx] = row[tx] | row[tx + 1] | below[tx] | below[tx + 1];
    }
}

void lay_drift_taps(std::span<uint8_t> rows, uint32_t first_row, uint32_t width,
                    std::span<const uint8_t> layer, std::span<const uint8_t> tiles, uint32_t scale,
                    const DriftMap& map, std::span<WrittenColumns> laid) {
    const std::size_t stride = std::size_t{width} * 4;
    const std::size_t layer_stride = stride * scale;
    const uint32_t across = (width * scale + drift_tile - 1) / drift_tile + 1;
    const int64_t start = map.x0 + tap_weight_rounding;
    // Every row's columns cross the layer's tiles alike: the runs of columns whose taps fall in
    // one tile, worked out once. Kept for the band's thread.
    struct Run {
        uint32_t tile;
        uint32_t end;
    };
    thread_local std::vector<Run> runs;
    runs.clear();
    for (uint32_t x = 0; x < width;) {
        const auto tile =
            static_cast<uint32_t>((start + map.step * x) >> tap_fraction_bits) / drift_tile;
        x = std::min(width, first_reaching(int64_t{(tile + 1) * drift_tile} << tap_fraction_bits,
                                           start, map.step));
        runs.push_back({tile, x});
    }
    for (std::size_t at = 0; at < rows.size(); at += stride) {
        const uint32_t y = first_row + static_cast<uint32_t>(at / stride);
        uint8_t* out = rows.data() + at;
        const int64_t tap_y = map.y0 + map.step * y + tap_weight_rounding;
        const auto j = static_cast<std::size_t>(tap_y >> tap_fraction_bits);
        const uint32_t fy = static_cast<uint32_t>(tap_y >> (tap_fraction_bits - 8)) & 255;
        const uint8_t* upper = layer.data() + j * layer_stride;
        const uint8_t* lower = upper + layer_stride;
        const uint8_t* marked = tiles.data() + (j / drift_tile) * across;
        WrittenColumns row;
        uint32_t x = 0;
        for (const Run& run : runs) {
            if (marked[run.tile]) {
                row.first = std::min(row.first, static_cast<int32_t>(x));
                row.last = static_cast<int32_t>(run.end) - 1;
                compose_run(out, x, run.end, upper, lower, fy, start, map.step);
            }
            x = run.end;
        }
        if (!laid.empty()) laid[at / stride] = row;
    }
}

void compose_drift_rows(std::span<uint8_t> rows, uint32_t first_row,
                        std::span<const uint8_t> background, uint32_t width,
                        std::span<const uint8_t> layer, std::span<const uint8_t> tiles,
                        uint32_t scale, const DriftMap& map) {
    const std::size_t stride = std::size_t{width} * 4;
    std::memcpy(rows.data(), background.data() + std::size_t{first_row} * stride, rows.size());
    lay_drift_taps(rows, first_row, width, layer, tiles, scale, map);
}

}  // namespace tav
