/*
 * Checks how a family name becomes a font id, and how a laid-out text becomes horizontal spans for
 * its visible glyphs. The expected spans are taken from the measured galley itself, so they do not
 * depend on the font's exact advances.
 */
#include "render/text_fonts_p.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/fonts/font_context.h"
#include "render/fonts/font_registry.h"

namespace tav {
namespace {

TEST(TextFonts, FontForFamily) {
    // Registered before the lookups, since a name that is neither built in nor registered falls
    // back to Clean. Matching is case-sensitive: "typewriter" gives Clean.
    const std::vector<std::string> registered = {"Text Fonts Registered"};
    register_font_families(registered);
    const struct {
        const char* family;
        const char* font;
    } cases[] = {
        {"Clean", "Clean"},
        {"Typewriter", "Typewriter"},
        {"Text Fonts Registered", "Text Fonts Registered"},
        {"typewriter", "Clean"},
        {"Text Fonts Unregistered", "Clean"},
        {"Handwriting (pen)", "Clean"},
        {"", "Clean"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(font_id_for_family(c.family, 21.5f), (FontId{c.font, 21.5f}));
    }
}

// White space gives no span; rows keep their numbers; spans are in the text's coordinates,
// alignment included.
TEST(TextFonts, GlyphSpans) {
    FontContext context = build_font_context({});
    auto measure = [&context](const std::string& text, gfx::Align align) {
        return context.fonts.measure(
            {.sections = {{.text = text, .family = "Clean", .size = 30.0f}}, .align = align});
    };

    const gfx::Galley one_row = measure("a b", gfx::Align::left);
    const auto& glyphs = one_row.rows.at(0).glyphs;
    // Glyph 1 is the space, so the spans come from glyphs 0 and 2, each running from its x to x
    // plus its advance.
    EXPECT_EQ(glyph_spans(one_row),
              (std::vector<GlyphSpan>{{0, 0.0f, glyphs[0].advance},
                                      {0, glyphs[2].x, glyphs[2].x + glyphs[2].advance}}));

    // The middle row holds only a space and a no-break space. It gives no span but still counts,
    // so the spans are a and b on rows 0 and 1 and c on row 2 only if b shares row 0.
    const gfx::Galley rows = measure("ab\n \u00a0\nc", gfx::Align::right);
    const std::vector<GlyphSpan> spans = glyph_spans(rows);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[2].row, 2u);
    // Right alignment puts the end of the last glyph in both rows, c here and b below, at the
    // block's full width.
    EXPECT_EQ(spans[2].right, rows.size.x);
    EXPECT_EQ(spans[1].right, rows.size.x);
}

}  // namespace
}  // namespace tav
