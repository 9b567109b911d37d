/*
 * Maps family names to fonts and lists the extents of a laid-out text's visible glyphs.
 */
#include "render/text_fonts_p.h"

#include <unicode/uchar.h>

#include "render/fonts/builtin_fonts.h"
#include "render/fonts/font_registry.h"

namespace tav {

FontId font_id_for_family(std::string_view family, float size) {
    // A name is compared exactly, case included, and one that matches nothing falls through to the
    // clean family.
    if (family == typewriter_family || (family != clean_family && is_registered_font(family))) {
        return {std::string(family), size};
    }
    return {std::string(clean_family), size};
}

std::vector<GlyphSpan> glyph_spans(const gfx::Galley& galley) {
    std::vector<GlyphSpan> spans;
    glyph_spans(galley, spans);
    return spans;
}

void glyph_spans(const gfx::Galley& galley, std::vector<GlyphSpan>& spans) {
    // Clearing keeps the capacity, which is what makes reusing the buffer worthwhile.
    spans.clear();
    for (uint32_t row = 0; row < galley.rows.size(); ++row) {
        const gfx::Row& laid_out = galley.rows[row];
        for (const gfx::Glyph& glyph : laid_out.glyphs) {
            if (u_isUWhiteSpace(static_cast<UChar32>(glyph.chr))) continue;
            // Glyph positions count from their row's left edge: row at 10, glyph at 5 and advance
            // 8 give 15 to 23.
            const float left = laid_out.left + glyph.x;
            spans.push_back({row, left, left + glyph.advance});
        }
    }
}

}  // namespace tav
