/*
 * Opens the fonts the families list through FreeType, finds the face that draws a character, and
 * rasterises glyphs for the atlas. The constructor settles faces and families; after that, glyph()
 * turns a family index and a character into a GlyphRef, and image() turns that reference and a
 * pixel size into a bitmap offset and an atlas block. Both fill caches as they go. Coverage is
 * kept beside its block, so after a clear atlas_cleared() unmarks the entries and the next image()
 * copies them back in.
 */
#include "gfx/font_faces_p.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/saturate.h"

namespace tav::gfx {
namespace {

// Outlines scaled exactly to the pixel size: no hinting, no embedded bitmaps.
constexpr FT_Int32 load_flags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

}  // namespace

// Face and index fill separate halves of one word, which is multiplied before the size is xored
// in. Without that, index 65 at size 1024 and index 64 at size 1025 would both give 1089.
std::size_t FontFaces::ImageKeyHash::operator()(const ImageKey& key) const {
    const uint64_t glyph = (uint64_t{key.face} << 32) | key.index;
    return std::hash<uint64_t>()(glyph * 0x9E3779B97F4A7C15ull ^
                                 static_cast<uint64_t>(key.char_size));
}

FontFaces::FontFaces(const FontDefinitions& definitions) {
    // A null library makes face_of refuse each font, so the families stay without faces and their
    // glyphs keep face -1.
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    // A font listed by several families is opened once. The views point at keys of
    // definitions.fonts, which outlive this map.
    std::map<std::string_view, uint32_t> opened;
    auto face_of = [&](const std::string& name) -> std::optional<uint32_t> {
        if (const auto found = opened.find(name); found != opened.end()) return found->second;
        const auto font = definitions.fonts.find(name);
        if (library_ == nullptr || font == definitions.fonts.end() || !font->second) {
            return std::nullopt;
        }
        const std::vector<unsigned char>& bytes = font->second->bytes;
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library_, bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                               &face) != 0) {
            return std::nullopt;
        }
        // Later code divides by units_per_EM, and a font of fixed bitmaps has no outline to scale.
        if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
            FT_Done_Face(face);
            return std::nullopt;
        }
        const auto index = static_cast<uint32_t>(faces_.size());
        // FreeType reads a memory font in place without copying it, so the entry shares ownership
        // of the bytes while the face is open.
        faces_.push_back({face, font->second, static_cast<float>(face->units_per_EM), 0});
        opened.emplace(font->first, index);
        return index;
    };
    for (const auto& [name, list] : definitions.families) {
        Family family;
        for (const std::string& font : list) {
            if (const auto face = face_of(font)) family.faces.push_back(*face);
        }
        // A family with no usable font is still registered under its name, with zero metrics, and
        // does not fall back to the default family.
        if (!family.faces.empty()) {
            const Face& first = faces_[family.faces.front()];
            family.metrics.ascent = static_cast<float>(first.face->ascender) / first.units_per_em;
            family.metrics.height = static_cast<float>(first.face->height) / first.units_per_em;
        }
        family_names_.emplace(name, static_cast<uint32_t>(families_.size()));
        families_.push_back(std::move(family));
    }
    if (const auto found = family_names_.find(definitions.default_family);
        found != family_names_.end()) {
        default_family_ = found->second;
    } else {
        // An undefined default gets an empty family of its own, so default_family_ is a valid
        // index either way.
        default_family_ = static_cast<uint32_t>(families_.size());
        families_.emplace_back();
    }
}

// Faces are closed before the library, which would otherwise free them first. The font bytes are
// still alive here, as members are destroyed after this body.
FontFaces::~FontFaces() {
    for (const Face& face : faces_)
        FT_Done_Face(face.face);
    if (library_ != nullptr) FT_Done_FreeType(library_);
}

uint32_t FontFaces::family(std::string_view name) const {
    const auto found = family_names_.find(name);
    return found != family_names_.end() ? found->second : default_family_;
}

// The index must come from family(), as it is not checked. A character that no face has is cached
// too, so the list is searched once for it.
GlyphRef FontFaces::glyph(uint32_t family_index, char32_t chr) {
    Family& family = families_[family_index];
    if (const auto found = family.glyphs.find(chr); found != family.glyphs.end()) {
        return found->second;
    }
    GlyphRef glyph;
    if (!family.faces.empty()) {
        // Index 0 of the first face, its missing glyph, stands unless the loop finds a better one.
        glyph.face = static_cast<int32_t>(family.faces.front());
        for (const uint32_t face : family.faces) {
            if (const FT_UInt index = FT_Get_Char_Index(faces_[face].face, chr); index != 0) {
                glyph.face = static_cast<int32_t>(face);
                glyph.index = index;
                break;
            }
        }
        const Face& face = faces_[static_cast<uint32_t>(glyph.face)];
        FT_Fixed advance = 0;
        // Unscaled advances come in font units and need no size set on the face: 500 of 1000 units
        // per em gives 0.5. On failure the advance stays 0.
        if (FT_Get_Advance(face.face, glyph.index, load_flags | FT_LOAD_NO_SCALE, &advance) == 0) {
            glyph.advance_em = static_cast<float>(advance) / face.units_per_em;
        }
    }
    family.glyphs.emplace(chr, glyph);
    return glyph;
}

// The reference points into a map node, which rehashing does not move; it holds until
// atlas_cleared() erases the entry.
const GlyphImage& FontFaces::image(GlyphRef glyph, float pixel_size, GlyphAtlas& atlas) {
    static const GlyphImage none;
    if (glyph.face < 0) return none;
    // Sizes are keyed in 1/64 pixel: 13.3 pixels is 851.2, rounded to 851.
    const long char_size = saturate_cast<long>(std::round(static_cast<double>(pixel_size) * 64.0));
    const ImageKey key{static_cast<uint32_t>(glyph.face), glyph.index, char_size};
    auto found = images_.find(key);
    if (found == images_.end()) {
        Face& face = faces_[key.face];
        Kept kept;
        // FreeType's sizes end at 65535 pixels per em.
        const bool drawable = char_size > 0 && char_size <= 0xFFFF * 64;
        // At 72 dpi a point is a pixel. The face remembers its size to skip repeated calls; a
        // failure stores 0, which matches no drawable size, so the next one is set afresh.
        if (drawable && char_size != face.char_size) {
            face.char_size = FT_Set_Char_Size(face.face, 0, char_size, 72, 72) == 0 ? char_size : 0;
        }
        if (drawable && face.char_size == char_size) kept = rasterise(face, glyph.index);
        found = images_.emplace(key, std::move(kept)).first;
    }
    Kept& kept = found->second;
    if (!kept.placed) place(kept, atlas);
    return kept.image;
}

void FontFaces::atlas_cleared() {
    // Erasing must come before the flags are reset, or each entry would look unused and go.
    std::erase_if(images_, [](const auto& entry) { return !entry.second.placed; });
    for (auto& [key, kept] : images_)
        kept.placed = false;
}

void FontFaces::place(Kept& kept, GlyphAtlas& atlas) {
    // Marked before the attempt, so a glyph without ink or room is not tried again on each call.
    kept.placed = true;
    kept.image.atlas = {};
    if (kept.coverage.empty()) return;
    // Without room the glyph stays bare until the next clear.
    const auto block = atlas.allocate(kept.width, kept.height);
    if (!block) return;
    atlas.write(*block, kept.width, kept.height, kept.coverage.data(),
                static_cast<int>(kept.width));
    const Vec2 min{static_cast<float>(block->x), static_cast<float>(block->y)};
    kept.image.atlas = {
        min, {min.x + static_cast<float>(kept.width), min.y + static_cast<float>(kept.height)}};
}

// The face must already be set to the wanted size. Its glyph slot is overwritten by the next load,
// so the coverage is copied out.
FontFaces::Kept FontFaces::rasterise(const Face& face, uint32_t index) {
    if (FT_Load_Glyph(face.face, index, load_flags) != 0) return {};
    FT_GlyphSlot slot = face.face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Refuse before rendering what could never fit.
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        const FT_Pos w = (box.xMax - box.xMin) / 64;
        const FT_Pos h = (box.yMax - box.yMin) / 64;
        if (w > FT_Pos{GlyphAtlas::width} || h > FT_Pos{GlyphAtlas::max_height}) return {};
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return {};
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) return {};
    Kept kept;
    // FreeType measures bitmap_top upward from the baseline and y grows down here, so a top of 9
    // becomes -9.
    kept.image.offset = {static_cast<float>(slot->bitmap_left),
                         -static_cast<float>(slot->bitmap_top)};
    kept.width = bitmap.width;
    kept.height = bitmap.rows;
    kept.coverage.resize(std::size_t{kept.width} * kept.height);
    for (uint32_t y = 0; y < kept.height; ++y) {
        // A bitmap row may be padded beyond its width; rows are packed here because place() passes
        // the width as the stride.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::copy_n(row, kept.width, kept.coverage.begin() + std::size_t{y} * kept.width);
    }
    return kept;
}

}  // namespace tav::gfx
