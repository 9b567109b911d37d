#include "gfx/atlas_p.h"

#include <algorithm>

#include "gfx/texture_id.h"

namespace tav::gfx {
namespace {

// In the corner, where white_uv samples it.
constexpr uint32_t white_block = 2;
// Clear texels between glyphs and between a glyph and the atlas's edge: a glyph's edge pixels
// sample one texel beyond it, which at the edge would clamp back onto the glyph itself.
constexpr uint32_t padding = 1;

}  // namespace

GlyphAtlas::GlyphAtlas() {
    image_.width = width;
    image_.height = initial_height;
    image_.coverage.assign(std::size_t{width} * initial_height, 0.0f);
    clear();
}

void GlyphAtlas::clear() {
    // Rows below the last shelf were never written; rows past the initial height go with the
    // shrink, and come back clear as it grows again.
    const uint32_t used = shelf_y_ + shelf_height_;
    std::fill_n(image_.coverage.begin(), std::size_t{std::min(used, initial_height)} * width, 0.0f);
    image_.height = initial_height;
    image_.coverage.resize(std::size_t{width} * initial_height);
    mark_changed(0, used);
    for (uint32_t y = 0; y < white_block; ++y)
        std::fill_n(image_.coverage.begin() + std::size_t{y} * width, white_block, 1.0f);
    mark_changed(0, white_block);
    // The glyphs' shelves start below the white block.
    shelf_x_ = padding;
    shelf_y_ = white_block + padding;
    shelf_height_ = 0;
}

void GlyphAtlas::mark_changed(uint32_t first_row, uint32_t end_row) {
    if (first_row >= end_row) return;
    if (first_changed_row_ >= end_changed_row_) {
        first_changed_row_ = first_row;
        end_changed_row_ = end_row;
    } else {
        first_changed_row_ = std::min(first_changed_row_, first_row);
        end_changed_row_ = std::max(end_changed_row_, end_row);
    }
    changed_ = true;
}

std::optional<GlyphAtlas::Place> GlyphAtlas::allocate(uint32_t w, uint32_t h) {
    if (w > width - 2 * padding) return std::nullopt;
    const bool new_shelf = shelf_x_ + w + padding > width;
    const uint32_t y = new_shelf ? shelf_y_ + shelf_height_ + padding : shelf_y_;
    // The block and the clear row under it.
    if (h > max_height - std::min(y + padding, max_height)) return std::nullopt;
    const uint32_t end = y + h + padding;
    if (new_shelf) {
        shelf_x_ = padding;
        shelf_y_ = y;
        shelf_height_ = 0;
    }
    if (end > image_.height) {
        uint32_t height = image_.height;
        while (height < end)
            height *= 2;
        image_.height = height;
        image_.coverage.resize(std::size_t{width} * height, 0.0f);
        changed_ = true;
    }
    const Place place{shelf_x_, y};
    shelf_x_ += w + padding;
    shelf_height_ = std::max(shelf_height_, h);
    return place;
}

void GlyphAtlas::write(Place place, uint32_t w, uint32_t h, const unsigned char* rows, int pitch) {
    for (uint32_t y = 0; y < h; ++y) {
        const unsigned char* row = rows + static_cast<std::ptrdiff_t>(y) * pitch;
        float* out = image_.coverage.data() + std::size_t{place.y + y} * width + place.x;
        for (uint32_t x = 0; x < w; ++x)
            out[x] = row[x] / 255.0f;
    }
    mark_changed(place.y, place.y + h);
}

float GlyphAtlas::fill() const {
    return static_cast<float>(shelf_y_ + shelf_height_) / static_cast<float>(max_height);
}

TexturesDelta GlyphAtlas::take_delta() {
    TexturesDelta delta;
    const bool changed = changed_;
    take_change();  // this consumer has it all
    if (!changed) return delta;
    const TextureOptions options{.magnification = Filter::linear,
                                 .minification = Filter::linear,
                                 .wrap = Wrap::clamp,
                                 .mipmaps = false};
    delta.set.emplace_back(TextureId::managed(font_atlas_number),
                           ImageDelta{.image = image_, .options = options, .pos = std::nullopt});
    return delta;
}

AtlasChange GlyphAtlas::take_change() {
    AtlasChange change;
    if (changed_whole_) {
        change.whole = true;
    } else if (changed_) {
        change.first_row = first_changed_row_;
        change.end_row = end_changed_row_;
    }
    changed_ = false;
    changed_whole_ = false;
    first_changed_row_ = 0;
    end_changed_row_ = 0;
    return change;
}

}  // namespace tav::gfx
