#pragma once

#include <cstdint>
#include <optional>

#include "gfx/textures.h"

namespace tav::gfx {

// The font atlas: glyph coverage packed in shelves, one clear texel between glyphs and between a
// glyph and the atlas's edges, with a fully covered block at texel (0, 0) for plain coloured
// shapes. It grows by doubling its height up to `max_height`; places handed out stay valid until
// `clear`. Where a block goes depends only on the blocks allocated before it since the last
// `clear`.
class GlyphAtlas {
  public:
    static constexpr uint32_t width = 2048;
    static constexpr uint32_t initial_height = 256;
    static constexpr uint32_t max_height = 8192;

    GlyphAtlas();

    struct Place {
        uint32_t x = 0;
        uint32_t y = 0;
    };

    // Room for a w × h block, or none when it does not fit even at the largest height.
    std::optional<Place> allocate(uint32_t w, uint32_t h);

    // Writes 8-bit coverage rows (`pitch` bytes apart) into an allocated block.
    void write(Place place, uint32_t w, uint32_t h, const unsigned char* rows, int pitch);

    // Share of the largest height that the shelves use.
    float fill() const;

    // Back to the initial state: every place handed out is gone. Costs the rows in use, not the
    // atlas's size; the change names them.
    void clear();

    const CoverageImage& image() const { return image_; }

    // The whole atlas as managed texture 0 when it changed since the last call (of this or of
    // take_change); empty otherwise.
    TexturesDelta take_delta();

    // What changed since the last call (of this or of take_delta), for a consumer that reads the
    // atlas itself and updates only the rows with new glyphs or cleared ones.
    AtlasChange take_change();

  private:
    CoverageImage image_;
    uint32_t shelf_x_ = 0;
    uint32_t shelf_y_ = 0;
    uint32_t shelf_height_ = 0;
    bool changed_ = true;
    bool changed_whole_ = true;  // new since it was last handed out
    // Rows written or cleared since it was last handed out (first_row >= end_row: none).
    uint32_t first_changed_row_ = 0;
    uint32_t end_changed_row_ = 0;

    void mark_changed(uint32_t first_row, uint32_t end_row);
};

}  // namespace tav::gfx
