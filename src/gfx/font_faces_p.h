#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gfx/atlas_p.h"
#include "gfx/font_definitions.h"
#include "gfx/mesh.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace tav::gfx {

// A character's glyph: the face of its family's list that has it (or the first face's missing
// glyph), and its advance in ems.
struct GlyphRef {
    int32_t face = -1;  // none when the family has no usable font
    uint32_t index = 0;
    float advance_em = 0.0f;
};

// A family's row metrics in ems, from its first font.
struct LineMetrics {
    float ascent = 0.0f;
    float height = 0.0f;
};

// A glyph rasterised at one pixel size: its bitmap's top-left corner in pixels from the pen
// position on the baseline (y down), and its block of the atlas; an empty block when it has no
// ink or no room.
struct GlyphImage {
    Vec2 offset;
    Rect atlas;
};

// The FreeType side of a font context: one library, the faces of the definitions' fonts, and the
// caches of glyph lookups (per family and character) and of rasterised glyphs (per face, glyph
// and pixel size), whose coverage outlives a clear of the atlas. Used by one thread at a time.
class FontFaces {
  public:
    explicit FontFaces(const FontDefinitions& definitions);
    ~FontFaces();
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;

    // The family of that name, or the default family.
    uint32_t family(std::string_view name) const;
    const LineMetrics& metrics(uint32_t family) const { return families_[family].metrics; }
    GlyphRef glyph(uint32_t family, char32_t chr);

    // Rasterises on first use and puts the coverage into the atlas on first use after each clear.
    const GlyphImage& image(GlyphRef glyph, float pixel_size, GlyphAtlas& atlas);
    // Must follow every clear of the atlas: the glyphs put in since the clear before keep their
    // coverage to go back in without FreeType (text tends to stay from frame to frame); the
    // others are let go.
    void atlas_cleared();

  private:
    struct Face {
        FT_FaceRec_* face = nullptr;
        std::shared_ptr<const FontData> data;
        float units_per_em = 1.0f;
        long char_size = 0;  // 26.6 pixels the face is set to; 0 before the first
    };
    struct Family {
        std::vector<uint32_t> faces;
        LineMetrics metrics;
        std::unordered_map<char32_t, GlyphRef> glyphs;
    };
    struct ImageKey {
        uint32_t face;
        uint32_t index;
        long char_size;
        friend bool operator==(const ImageKey&, const ImageKey&) = default;
    };
    struct ImageKeyHash {
        std::size_t operator()(const ImageKey& key) const;
    };

    // A rasterised glyph: its coverage, `width` bytes a row, and its block while `placed`.
    struct Kept {
        GlyphImage image;
        bool placed = false;
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<unsigned char> coverage;
    };

    static Kept rasterise(const Face& face, uint32_t index);
    static void place(Kept& kept, GlyphAtlas& atlas);

    FT_LibraryRec_* library_ = nullptr;
    std::vector<Face> faces_;
    std::vector<Family> families_;
    std::map<std::string, uint32_t, std::less<>> family_names_;
    uint32_t default_family_ = 0;
    std::unordered_map<ImageKey, Kept, ImageKeyHash> images_;
};

}  // namespace tav::gfx
