#include "board/stage_images.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "base/saturate.h"
#include "board/triangle_resize_p.h"

namespace tav {
namespace {

// Stage images fit this many pixels a side.
constexpr float stage_side = 1024.0f;
// The sketch's ink.
constexpr uint8_t ink[3] = {30, 30, 34};

struct StageSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The picture scaled by s = min(1024 / long side, 1), each side truncated and at least 1.
StageSize stage_size(uint32_t width, uint32_t height) {
    const float s = std::fmin(stage_side / static_cast<float>(std::max(width, height)), 1.0f);
    const auto side = [s](uint32_t length) {
        return std::max(saturate_cast<uint32_t>(s * static_cast<float>(length)), uint32_t{1});
    };
    return {side(width), side(height)};
}

// The grey value (0.299·R + 0.587·G) + 0.114·B, unclamped.
float grey(const uint8_t* rgba) {
    return (0.299f * static_cast<float>(rgba[0]) + 0.587f * static_cast<float>(rgba[1])) +
           0.114f * static_cast<float>(rgba[2]);
}

gfx::RgbaImage blank_image(uint32_t width, uint32_t height) {
    gfx::RgbaImage image{.width = width, .height = height, .bytes = {}};
    image.bytes.resize(std::size_t{width} * height * 4);
    return image;
}

// The Sobel magnitude at column x of a row `width` long, given the rows above and below it;
// columns past the ends are the end's own.
[[gnu::always_inline]] inline float sobel(const float* up, const float* row, const float* down,
                                          uint32_t x, uint32_t width) {
    const uint32_t left = x > 0 ? x - 1 : 0;
    const uint32_t right = x + 1 < width ? x + 1 : width - 1;
    const float gx =
        (up[right] + 2.0f * row[right] + down[right]) - (up[left] + 2.0f * row[left] + down[left]);
    const float gy =
        (down[left] + 2.0f * down[x] + down[right]) - (up[left] + 2.0f * up[x] + up[right]);
    return std::sqrt(gx * gx + gy * gy);
}

// Luminance over white and opacity of the scaled rows above, at and below the sketch row being
// made (a border row stands in for the missing one past it), three rows of `width` each.
struct RowWindow {
    uint32_t width = 0;
    std::vector<float> lum;
    std::vector<float> alpha;
};

float* window_row(std::vector<float>& grid, uint32_t width, int slot) {
    return grid.data() + std::size_t{width} * slot;
}

void copy_slot(RowWindow& window, int from, int to) {
    for (std::vector<float>* grid : {&window.lum, &window.alpha})
        std::copy_n(window_row(*grid, window.width, from), window.width,
                    window_row(*grid, window.width, to));
}

// Fills `slot` of the window from one scaled row and writes that row's mask and gray pixels.
void take_row(RowWindow& window, int slot, const uint8_t* pixels, uint8_t* mask, uint8_t* gray) {
    float* lum = window_row(window.lum, window.width, slot);
    float* alpha = window_row(window.alpha, window.width, slot);
    for (uint32_t x = 0; x < window.width; ++x) {
        const uint8_t* p = pixels + std::size_t{x} * 4;
        const float g = grey(p);
        const float opacity = static_cast<float>(p[3]) / 255.0f;
        // A transparent pixel counts as white.
        lum[x] = (1.0f - opacity) * 255.0f + g * opacity;
        alpha[x] = static_cast<float>(p[3]);
        uint8_t* m = mask + std::size_t{x} * 4;
        m[0] = m[1] = m[2] = 255;
        m[3] = p[3];
        uint8_t* v = gray + std::size_t{x} * 4;
        v[0] = v[1] = v[2] = saturate_cast<uint8_t>(std::clamp(g, 0.0f, 255.0f));
        v[3] = p[3];
    }
}

// Writes the sketch row at the window's middle. Dark areas fill in below luminance 70 (fully
// below 20); outlines show where luminance changes by a Sobel magnitude from 60 (full at 200), or
// opacity does, counted 0.8 times.
void sketch_row(const RowWindow& window, uint8_t* sketch) {
    const uint32_t width = window.width;
    const float* lum = window.lum.data();
    const float* alpha = window.alpha.data();
    for (uint32_t x = 0; x < width; ++x) {
        const float e = std::max(sobel(lum, lum + width, lum + 2 * width, x, width),
                                 0.8f * sobel(alpha, alpha + width, alpha + 2 * width, x, width));
        const float dark = std::clamp((70.0f - lum[width + x]) / 50.0f, 0.0f, 1.0f);
        const float edge = std::clamp((e - 60.0f) / 140.0f, 0.0f, 1.0f);
        uint8_t* p = sketch + std::size_t{x} * 4;
        std::copy(std::begin(ink), std::end(ink), p);
        p[3] = saturate_cast<uint8_t>(std::clamp(std::max(dark, edge) * 255.0f, 0.0f, 255.0f));
    }
}

}  // namespace

StageImages make_stage_images(const gfx::RgbaImage& picture) {
    const auto [width, height] = stage_size(picture.width, picture.height);
    const std::size_t row_bytes = std::size_t{width} * 4;
    // Only a picture longer than 1024 pixels changes size; any other is used as it is. The
    // scaled picture is made a row at a time, as the stages need it.
    const bool unscaled = width == picture.width && height == picture.height;
    std::optional<TriangleFilter> filter;
    std::vector<uint8_t> scaled_row;
    if (!unscaled) {
        filter = triangle_filter(picture, width, height);
        scaled_row.resize(row_bytes);
    }
    StageImages stages{.mask = blank_image(width, height),
                       .sketch = blank_image(width, height),
                       .gray = blank_image(width, height)};
    RowWindow window{.width = width,
                     .lum = std::vector<float>(std::size_t{width} * 3),
                     .alpha = std::vector<float>(std::size_t{width} * 3)};
    const auto take = [&](uint32_t y, int slot) {
        const uint8_t* pixels = picture.bytes.data() + y * row_bytes;
        if (filter) {
            resize_row(*filter, y, scaled_row);
            pixels = scaled_row.data();
        }
        take_row(window, slot, pixels, stages.mask.bytes.data() + y * row_bytes,
                 stages.gray.bytes.data() + y * row_bytes);
    };
    // Each scaled row is taken once, into the bottom slot, and moves up as the sketch goes down.
    take(0, 1);
    copy_slot(window, 1, 0);
    if (height > 1)
        take(1, 2);
    else
        copy_slot(window, 1, 2);
    for (uint32_t y = 0; y < height; ++y) {
        if (y > 0) {
            copy_slot(window, 1, 0);
            copy_slot(window, 2, 1);
            // Past the last row the bottom slot keeps that row.
            if (y + 1 < height) take(y + 1, 2);
        }
        sketch_row(window, stages.sketch.bytes.data() + y * row_bytes);
    }
    return stages;
}

float edge_strength(std::span<const float> grid, uint32_t width, uint32_t height, uint32_t x,
                    uint32_t y) {
    const uint32_t up = y > 0 ? y - 1 : 0;
    const uint32_t down = y + 1 < height ? y + 1 : height - 1;
    const auto row = [&grid, width](uint32_t index) {
        return grid.data() + std::size_t{index} * width;
    };
    return sobel(row(up), row(y), row(down), x, width);
}

void build_stage_images(BoardTextures& board, gfx::Textures& store, std::string_view key,
                        const gfx::RgbaImage* picture, bool register_picture) {
    if (picture == nullptr) {
        board.textures.insert_or_assign(std::string(key), nullptr);
        return;
    }
    const StageImages stages = make_stage_images(*picture);
    board.textures.insert_or_assign(
        std::string(key), register_picture
                              ? make_texture(store, picture->width, picture->height, picture->bytes)
                              : nullptr);
    const auto add = [&](std::string_view stage, const gfx::RgbaImage& image) {
        board.textures.insert_or_assign(
            fmt::format("{}#{}", key, stage),
            make_texture(store, image.width, image.height, image.bytes));
    };
    add("mask", stages.mask);
    add("sketch", stages.sketch);
    add("gray", stages.gray);
}

void forget_stage_images(BoardTextures& board, std::string_view key) {
    const auto forget = [&](std::string_view entry) {
        if (const auto found = board.textures.find(entry); found != board.textures.end())
            board.textures.erase(found);
    };
    forget(key);
    for (const char* stage : {"mask", "sketch", "gray"})
        forget(fmt::format("{}#{}", key, stage));
}

}  // namespace tav
