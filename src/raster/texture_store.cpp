/*
 * Keeps a store of drawable textures in step with the changes a frame brings. Colour images go
 * into the store under their own ids, as new mipmapped textures or as patches. The font texture is
 * built from coverage values instead, with a single level, either from a full snapshot after the
 * other changes or row by row in place. Both font paths convert through the same function, so they
 * give equal texels. Freed ids are erased in a separate step, so a frame can still draw them.
 */
#include "raster/texture_store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "base/saturate.h"

namespace tav {
namespace {

constexpr gfx::TextureId font_texture = gfx::TextureId::managed(gfx::font_atlas_number);

// Coverage 0..1 as a premultiplied white texel, raised to the power 0.55.
gfx::Color32 font_texel(float coverage) {
    const uint8_t byte = saturate_cast<uint8_t>(std::pow(coverage, 0.55f) * 255.0f + 0.5f);
    return {byte, byte, byte, byte};
}

// The texels of coverage b / 255 for every byte b: glyph bitmaps put only those in the atlas.
const std::array<gfx::Color32, 256>& byte_texels() {
    // Filled on the first call and shared by later ones, so the power function runs 256 times here
    // rather than once per texel.
    static const std::array<gfx::Color32, 256> table = [] {
        std::array<gfx::Color32, 256> texels;
        for (uint32_t b = 0; b < 256; ++b)
            texels[b] = font_texel(static_cast<float>(b) / 255.0f);
        return texels;
    }();
    return table;
}

}  // namespace

// `texels` must have room for one texel per coverage value. The table is only a shortcut: a value
// takes it when it equals b / 255 exactly, computed by the same division as the table's, so the
// result is what font_texel would give.
void convert_coverage(std::span<const float> coverage, gfx::Color32* texels) {
    const std::array<gfx::Color32, 256>& table = byte_texels();
    for (const float c : coverage) {
        // The range test comes before the cast, keeping b within 0..255; NaN fails it and goes to
        // font_texel.
        if (c >= 0.0f && c <= 1.0f) {
            const auto b = static_cast<uint32_t>(c * 255.0f + 0.5f);
            // For example, 0.5 gives b = 128, but 128 / 255 is not 0.5, so that value is computed
            // directly.
            if (static_cast<float>(b) / 255.0f == c) {
                *texels++ = table[b];
                continue;
            }
        }
        *texels++ = font_texel(c);
    }
}

namespace {

SoftTexture font_soft_texture(const gfx::CoverageImage& atlas) {
    std::vector<gfx::Color32> texels(atlas.coverage.size());
    convert_coverage(atlas.coverage, texels.data());
    return SoftTexture::from_image(atlas.width, atlas.height, std::move(texels), WrapMode::clamp,
                                   false);
}

}  // namespace

void apply_texture_changes(const gfx::TexturesDelta& delta, TextureStore& store,
                           const std::function<gfx::CoverageImage()>& font_atlas) {
    // Read before the loop, since a colour image set under the font's id would make the store
    // contain it.
    bool refresh_font = !store.contains(font_texture);
    for (const auto& [id, change] : delta.set) {
        const auto* image = std::get_if<gfx::ColorImage>(&change.image);
        if (image == nullptr) {
            refresh_font = true;
            continue;
        }
        const auto existing = store.find(id);
        // A patch keeps the wrap mode the texture was made with; the change's options count only
        // when a texture is made.
        if (change.pos && existing != store.end()) {
            existing->second.write_rect((*change.pos)[0], (*change.pos)[1], image->width,
                                        image->height, image->pixels);
        } else {
            store.insert_or_assign(
                id, SoftTexture::from_image(image->width, image->height, image->pixels,
                                            change.options.wrap, true));
        }
    }
    // After the loop, so several font changes cost one snapshot, and the font replaces whatever
    // the loop stored under its id.
    if (refresh_font) store.insert_or_assign(font_texture, font_soft_texture(font_atlas()));
}

void update_font_texture(const gfx::CoverageImage& atlas, const gfx::AtlasChange& change,
                         TextureStore& store) {
    const auto found = store.find(font_texture);
    TextureLevel* level = found == store.end() ? nullptr : &found->second.levels.front();
    // The in-place paths below index texels by the atlas's width and height, so the coverage must
    // fill exactly that size. An empty atlas goes through from_image, which gives it at least one
    // texel.
    const bool whole_atlas = atlas.width > 0 && atlas.height > 0 &&
                             atlas.coverage.size() == std::size_t{atlas.width} * atlas.height;
    if (level == nullptr || !whole_atlas) {
        store.insert_or_assign(font_texture, font_soft_texture(atlas));
        return;
    }
    // Into the memory the texels had: the atlas is cleared and grows again all through an export,
    // and new memory would cost a page fault per 4 KiB at each size.
    if (change.whole || level->width != atlas.width) {
        level->width = atlas.width;
        level->height = atlas.height;
        level->texels.resize(atlas.coverage.size());
        convert_coverage(atlas.coverage, level->texels.data());
        return;
    }
    // The width is unchanged here, so the rows kept are already in place: going from 512 x 64 to
    // 512 x 128 appends 32768 texels after the old ones.
    if (level->height != atlas.height) {
        // Rows the atlas gained are clear where the change names none, and a clear texel is zero.
        level->height = atlas.height;
        level->texels.resize(atlas.coverage.size());
    }
    const uint32_t end_row = std::min(change.end_row, atlas.height);
    // Also keeps the unsigned row count below from wrapping when the change names no rows within
    // the atlas.
    if (change.first_row >= end_row) return;
    const std::size_t first = std::size_t{change.first_row} * atlas.width;
    const std::size_t count = std::size_t{end_row - change.first_row} * atlas.width;
    // Level 0 is written directly with no rebuild, as the font texture is made without smaller
    // levels. With width 512, rows 10 to 11 (end_row 12) are 1024 texels from index 5120.
    convert_coverage(std::span(atlas.coverage).subspan(first, count), level->texels.data() + first);
}

// An id the store does not hold is passed over, as erasing a missing key does nothing.
void remove_freed_textures(const gfx::TexturesDelta& delta, TextureStore& store) {
    for (const gfx::TextureId& id : delta.free)
        store.erase(id);
}

}  // namespace tav
