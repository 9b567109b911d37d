/*
 * Builds the ImGui font atlas for the editor's text styles with FreeType, and hands out the
 * styles' fonts and text colours. For each style, build adds a text font, merges the symbol font
 * into it and reserves a rectangle for each bridged character that renders. Once the atlas is
 * packed, it paints those glyphs into the texture itself. The TextBridge supplies the extra
 * characters and the order of the bridged ones, so text converted by it and the atlas must agree.
 * ui_font looks fonts up by position, so it needs a built atlas.
 */
#include "panels/ui_fonts.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui_freetype.h>

#include "render/fonts/builtin_fonts.h"

namespace tav {
namespace {

// Both ends are included, so a single character is a range with equal ends, as U+FFFD is above.
struct CharRange {
    char32_t first;
    char32_t last;
};

// Latin with its first extensions, general punctuation, currency and letter-like symbols, and
// U+FFFD: the rest of the BMP joins once the bridge meets it.
constexpr std::array<CharRange, 5> base_text_ranges{
    {{0x20, 0x17F}, {0x2000, 0x206F}, {0x20A0, 0x20CF}, {0x2100, 0x214F}, {0xFFFD, 0xFFFD}}};
// The symbol font's share: arrows (↶ ↷ ↺ ↻), technical symbols (⏱), shapes (▶), symbols, dingbats
// (✏ ✕), supplemental arrows (⟳) and more arrows (⬇).
constexpr std::array<CharRange, 7> base_symbol_ranges{{{0x2190, 0x21FF},
                                                       {0x2300, 0x23FF},
                                                       {0x25A0, 0x25FF},
                                                       {0x2600, 0x26FF},
                                                       {0x2700, 0x27BF},
                                                       {0x27F0, 0x27FF},
                                                       {0x2B00, 0x2BFF}}};

// The editor's own icons outside those ranges: in the atlas from its first build, so that no icon
// shows as "?" in the first frames while the atlas waits for the bridge to meet it.
constexpr std::string_view editor_icons =
    "−⊕🎤🎨🎬🎵👁📁📋📷🔌🔍🔧🖐🗑";

constexpr ImU32 rgb(uint8_t r, uint8_t g, uint8_t b) {
    return IM_COL32(r, g, b, 255);
}

// ImGui's ranges: pairs of first and last, ended by 0.
void fill_ranges(std::vector<ImWchar>& out, std::span<const CharRange> base,
                 std::span<const char32_t> extra) {
    // Refilled from empty on every build. Each extra character becomes a range of its own: 0x416
    // is stored as 0x416, 0x416. The closing 0 is what stops ImGui reading, and it also means a
    // filled vector is never empty.
    out.clear();
    for (const CharRange& range : base) {
        out.push_back(static_cast<ImWchar>(range.first));
        out.push_back(static_cast<ImWchar>(range.last));
    }
    for (const char32_t c : extra) {
        out.push_back(static_cast<ImWchar>(c));
        out.push_back(static_cast<ImWchar>(c));
    }
    out.push_back(0);
}

ImFontConfig font_config(const gfx::FontData& data, float size, bool merge) {
    ImFontConfig config;
    // ImGui takes a non-const pointer. The atlas keeps the pointer, not a copy, so the bytes must
    // outlive its builds.
    config.FontData = const_cast<unsigned char*>(data.bytes.data());
    config.FontDataSize = static_cast<int>(data.bytes.size());
    config.FontDataOwnedByAtlas = false;  // the built-in fonts' bytes are shared
    config.SizePixels = size;
    config.MergeMode = merge;
    config.OversampleH = 1;
    config.OversampleV = 1;
    return config;
}

// Stays null when FreeType fails to start. FtFace then stays null too, and build leaves out the
// bridged glyphs.
struct FtLibrary {
    FT_Library library = nullptr;
    FtLibrary() { FT_Init_FreeType(&library); }
    ~FtLibrary() {
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

// Reads the font's bytes in place, so they must outlive the face. The face must also be released
// before its library.
struct FtFace {
    FT_Face face = nullptr;
    FtFace(FT_Library library, const gfx::FontData& data) {
        if (library != nullptr) {
            FT_New_Memory_Face(library, data.bytes.data(), static_cast<FT_Long>(data.bytes.size()),
                               0, &face);
        }
    }
    ~FtFace() {
        if (face != nullptr) FT_Done_Face(face);
    }
};

// Sizes the face as ImGui's FreeType builder does: `pixels` from the ascender to the descender.
void request_size(FT_Face face, float pixels) {
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    // FreeType counts in 64ths of a pixel. The fraction of a pixel is dropped first: 17.5 becomes
    // 17 × 64 = 1088.
    request.height = static_cast<FT_Long>(static_cast<uint32_t>(pixels) * 64);
    FT_Request_Size(face, &request);
}

// A bridged character's glyph (the symbol font's missing-glyph box when it has none), rendered.
bool load_bridged_glyph(FT_Face face, char32_t c) {
    // A character the font lacks has index 0, the missing-glyph box. The result lies in the face's
    // single glyph slot, which the next load overwrites. Bitmaps that are not 8-bit grey are
    // refused, as build copies one coverage byte per pixel.
    return FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_RENDER) == 0 &&
           face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
}

// A glyph whose rectangle is reserved but not yet painted: the atlas's rectangle index, the
// style's index in text_style_sizes and the character to render again.
struct PendingGlyph {
    int rect;
    std::size_t font;
    char32_t c;
};

}  // namespace

ImU32 text_colour(TextTone tone) {
    switch (tone) {
        case TextTone::strong:
            return rgb(20, 20, 24);
        case TextTone::normal:
            return rgb(60, 60, 68);
        case TextTone::weak:
            return rgb(128, 128, 138);
    }
    // Reached only by a value outside the enum, which gets the normal tone.
    return rgb(60, 60, 68);
}

ImFont* ui_font(TextStyle style) {
    // Merged fonts add no entry to Fonts, so the index is the style's place in text_style_sizes,
    // which must keep the order of TextStyle.
    return ImGui::GetIO().Fonts->Fonts[static_cast<int>(style)];
}

void UiFonts::build(ImFontAtlas& atlas, TextBridge& bridge) {
    // True on the first build alone, since fill_ranges leaves at least the closing 0. The text
    // converted here is thrown away; the call is made so that the bridge meets the icons.
    if (text_ranges_.empty()) {
        for (const CharRange& range : base_text_ranges)
            bridge.cover(range.first, range.last);
        for (const CharRange& range : base_symbol_ranges)
            bridge.cover(range.first, range.last);
        std::string shown;
        bridge.to_ui(editor_icons, shown);
    }
    // The atlas keeps pointers into these two vectors, so both are filled before any font is added
    // and stay members afterwards.
    fill_ranges(text_ranges_, base_text_ranges, bridge.extra());
    fill_ranges(symbol_ranges_, base_symbol_ranges, bridge.extra());

    const gfx::FontDefinitions& fonts = builtin_font_definitions();
    const gfx::FontData& clean = *fonts.fonts.at(clean_font_name);
    const gfx::FontData& typewriter = *fonts.fonts.at(typewriter_font_name);
    const gfx::FontData& symbols = *fonts.fonts.at(symbol_font_name);

    // Destroys the earlier fonts: an ImFont pointer taken before a rebuild must not be used after
    // it.
    atlas.Clear();
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    // Declared before the face so that it is destroyed after it.
    const FtLibrary library;
    const FtFace symbol_face(library.library, symbols);
    std::vector<PendingGlyph> pending;
    for (std::size_t k = 0; k < text_style_sizes.size(); ++k) {
        const TextStyleSize& entry = text_style_sizes[k];
        ImFontConfig text = font_config(entry.monospace ? typewriter : clean, entry.size, false);
        text.GlyphRanges = text_ranges_.data();
        ImFont* font = atlas.AddFont(&text);
        font->FallbackChar = '?';
        ImFontConfig merged = font_config(symbols, entry.size, true);
        merged.GlyphRanges = symbol_ranges_.data();
        // Merging goes into the font added last, so this must directly follow its text font. Where
        // both have a character, the text font's glyph stays.
        atlas.AddFont(&merged);

        FT_Face face = symbol_face.face;
        if (face == nullptr) continue;
        request_size(face, entry.size);
        // Rounds 64ths up to whole pixels: 1000 gives 1063 >> 6 = 16. ImGui measures a glyph's
        // offset from the line's top and FreeType from the baseline, so with a bitmap_top of 12
        // the glyph starts 4 pixels down.
        const float ascender =
            std::round(static_cast<float>((face->size->metrics.ascender + 63) >> 6));
        for (std::size_t i = 0; i < bridge.bridged().size(); ++i) {
            const char32_t c = bridge.bridged()[i];
            if (!load_bridged_glyph(face, c)) continue;
            const FT_GlyphSlot glyph = face->glyph;
            const ImVec2 offset(static_cast<float>(glyph->bitmap_left),
                                ascender - static_cast<float>(glyph->bitmap_top));
            const int rect = atlas.AddCustomRectFontGlyph(
                font, static_cast<ImWchar>(TextBridge::first_stand_in + i),
                static_cast<int>(glyph->bitmap.width), static_cast<int>(glyph->bitmap.rows),
                static_cast<float>(glyph->advance.x) / 64.0f, offset);
            pending.push_back({rect, k, c});
        }
    }
    // Rectangles get their places in the texture here, so painting has to wait until now.
    atlas.Build();

    // The bridged glyphs into their rectangles: white, their coverage as alpha.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    for (const PendingGlyph& glyph : pending) {
        FT_Face face = symbol_face.face;
        // All styles share one face, so the size is set again for each glyph to match the bitmap
        // its rectangle was measured from.
        request_size(face, text_style_sizes[glyph.font].size);
        if (!load_bridged_glyph(face, glyph.c)) continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const ImFontAtlasCustomRect& rect = *atlas.GetCustomRectByIndex(glyph.rect);
        for (unsigned row = 0; row < bitmap.rows && row < rect.Height; ++row) {
            for (unsigned column = 0; column < bitmap.width && column < rect.Width; ++column) {
                // Four bytes per texel: in a 512-wide atlas, a rectangle at X 10, Y 2 has its row
                // 1, column 3 at (3 × 512 + 13) × 4 = 6196.
                unsigned char* texel =
                    pixels + (static_cast<std::size_t>(rect.Y + row) * width + rect.X + column) * 4;
                std::memset(texel, 255, 3);
                // Rows are pitch bytes apart, which can be more than the bitmap's width.
                texel[3] = bitmap.buffer[static_cast<std::ptrdiff_t>(row) * bitmap.pitch + column];
            }
        }
    }
}

}  // namespace tav
