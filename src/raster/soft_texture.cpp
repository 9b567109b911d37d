/*
 * Builds and edits the chain of texel levels that sampling reads. A new image and a patched
 * rectangle both pass the same count check, change only level 0, and end in a rebuild that derives
 * each smaller level from the one before it. The texture therefore keeps at least one level, and a
 * mipmapped one never keeps smaller levels older than its last write.
 */
#include "raster/soft_texture.h"

#include <stdexcept>
#include <utility>

namespace tav {
namespace {

// Widening before the product matters where size_t has 64 bits: 65536 x 65536 would wrap to 0 in
// 32 bits and let an empty list pass.
void require_texel_count(std::size_t count, uint32_t width, uint32_t height) {
    if (count != static_cast<std::size_t>(width) * height) {
        throw std::invalid_argument("texture texels do not match the texture size");
    }
}

// The next level: half the size (at least 1), each texel the floored mean of a 2 x 2 block whose
// taps stop at the last column and row.
TextureLevel half_level(const TextureLevel& from) {
    const uint32_t w = from.width;
    const uint32_t h = from.height;
    TextureLevel to{std::max(w / 2, 1u), std::max(h / 2, 1u), {}};
    to.texels.resize(static_cast<std::size_t>(to.width) * to.height);
    for (uint32_t y = 0; y < to.height; ++y) {
        const gfx::Color32* row0 =
            &from.texels[static_cast<std::size_t>(std::min(2 * y, h - 1)) * w];
        const gfx::Color32* row1 =
            &from.texels[static_cast<std::size_t>(std::min(2 * y + 1, h - 1)) * w];
        gfx::Color32* out = &to.texels[static_cast<std::size_t>(y) * to.width];
        for (uint32_t x = 0; x < to.width; ++x) {
            // The cap acts only on an axis of one texel, where both taps read index 0. An odd size
            // loses its last texel: width 5 gives 2 columns, made from columns 0..3.
            const uint32_t x0 = std::min(2 * x, w - 1);
            const uint32_t x1 = std::min(2 * x + 1, w - 1);
            const auto mean = [&](uint8_t gfx::Color32::*c) {
                // The sum is taken in int, at most 1020, so the quotient fits a byte: 255, 255,
                // 255, 0 give 765 / 4 = 191.
                return static_cast<uint8_t>(
                    (row0[x0].*c + row0[x1].*c + row1[x0].*c + row1[x1].*c) / 4);
            };
            out[x] = {mean(&gfx::Color32::r), mean(&gfx::Color32::g), mean(&gfx::Color32::b),
                      mean(&gfx::Color32::a)};
        }
    }
    return to;
}

}  // namespace

SoftTexture SoftTexture::from_image(uint32_t width, uint32_t height,
                                    std::vector<gfx::Color32> texels, WrapMode wrap,
                                    bool mipmapped) {
    // Checked against the size as given, before zeros become 1: a 0 x 5 image must come with no
    // texels and ends as 1 x 5.
    require_texel_count(texels.size(), width, height);
    TextureLevel level0{std::max(width, 1u), std::max(height, 1u), std::move(texels)};
    // An empty image still needs a texel to sample.
    level0.texels.resize(static_cast<std::size_t>(level0.width) * level0.height);
    SoftTexture texture;
    texture.levels.push_back(std::move(level0));
    texture.wrap = wrap;
    texture.mipmapped = mipmapped;
    texture.rebuild_levels();
    return texture;
}

void SoftTexture::write_rect(uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                             std::span<const gfx::Color32> texels) {
    require_texel_count(texels.size(), width, height);
    TextureLevel& level0 = levels.front();
    // A start outside the level must be ruled out first, or the unsigned subtractions below would
    // wrap to huge counts.
    if (x < level0.width && y < level0.height) {
        const uint32_t columns = std::min(width, level0.width - x);
        const uint32_t rows = std::min(height, level0.height - y);
        for (uint32_t i = 0; i < rows; ++i) {
            // Source rows are a full `width` apart even when fewer columns are copied.
            const auto from = texels.begin() + static_cast<std::ptrdiff_t>(i) * width;
            std::copy(from, from + columns,
                      level0.texels.begin() +
                          static_cast<std::ptrdiff_t>((y + i) * std::size_t{level0.width} + x));
        }
    }
    rebuild_levels();
}

void SoftTexture::rebuild_levels() {
    // Keeps level 0 and drops the levels derived from it.
    levels.resize(1);
    if (!mipmapped) return;
    while (levels.back().width >= 2 || levels.back().height >= 2) {
        levels.push_back(half_level(levels.back()));
    }
}

}  // namespace tav
