/*
 * Checks how the pen font's text becomes glyphs, from small hand-written records up to the whole
 * built-in font, and how a character finds its glyph. A parsed glyph holds its left and right
 * bounds and its strokes as lists of points, and the tests compare these directly. The font is a
 * plain vector indexed by character code minus 32, which the lookups here rely on.
 */
#include "render/pen_font_p.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

std::size_t point_count(const PenGlyph& glyph) {
    std::size_t n = 0;
    for (const PenStroke& stroke : glyph.strokes)
        n += stroke.size();
    return n;
}

struct RecordCase {
    const char* name;
    std::string text;
    std::vector<PenGlyph> glyphs;
};

// A record is five characters that are skipped, three for the count, then that many pairs of
// letters. The first pair is the bounds, and each letter stands for its distance from 'R': JZ is
// -8 and 8, NF is the point (-4, -12). The pair " R" lifts the pen. The count includes bounds and
// lifts, so JZ NF NM " R" VF VM counts 6.
TEST(PenFont, ParsesRecords) {
    const RecordCase cases[] = {
        {"bounds alone", "12345  1JZ\n", {{{}, -8, 8}}},
        {"two strokes",
         "12345  6JZNFNM RVFVM\n",
         {{{{{-4, -12}, {-4, -5}}, {{4, -12}, {4, -5}}}, -8, 8}}},
        {"a lift right after the bounds leaves an empty stroke, which is dropped",
         "12345  4JZ RAB\n",
         {{{}, -8, 8}}},
        {"a single-point stroke is dropped, the others kept",
         "12345  5JZAB RCDEF\n",
         {{{{{-15, -14}, {-13, -12}}}, -8, 8}}},
        {"a count that is no number: the reader steps on one character at a time",
         "?????x  1JZ12345  1KY\n",
         {{{}, -8, 8}, {{}, -7, 7}}},
        {"a lone sign is no number", "12345 + JZ", {}},
        {"a plus sign and blanks around the count",
         "12345+2 JZAB\n12345 2 JZCD\n",
         {{{}, -8, 8}, {{}, -8, 8}}},
        {"a record cut short by the end of the text keeps what it has",
         "12345  3JZAB",
         {{{}, -8, 8}}},
        {"a count of zero has no data and no glyph", "12345  012345  1JZ", {{{}, -8, 8}}},
        {"an odd last character is ignored", "12345  3JZABC", {{{}, -8, 8}}},
        {"too short for a header", "1234567", {}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PenGlyph>& expected = c.glyphs;
        const std::vector<PenGlyph> glyphs = parse_pen_font(c.text);
        // The loop below indexes both lists with one counter, so a difference in size has to end
        // the test here.
        ASSERT_EQ(glyphs.size(), expected.size());
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_EQ(glyphs[i].left, expected[i].left);
            EXPECT_EQ(glyphs[i].right, expected[i].right);
            EXPECT_EQ(glyphs[i].strokes, expected[i].strokes);
        }
    }
}

TEST(PenFont, BuiltInFontHasItsTellingRecords) {
    EXPECT_EQ(pen_font_text().size(), 4954u);
    const std::vector<PenGlyph>& font = pen_font();
    // 96 glyphs cover the codes 32 to 127, one each; a record lost or added in parsing would shift
    // the characters after it.
    ASSERT_EQ(font.size(), 96u);
    EXPECT_EQ(&font, &pen_font()) << "parsed once";

    const PenGlyph& space = font[' ' - 32];
    EXPECT_EQ(space.left, -8);
    EXPECT_EQ(space.right, 8);
    EXPECT_TRUE(space.strokes.empty());
    const PenGlyph& bang = font['!' - 32];
    EXPECT_EQ(bang.left, -5);
    EXPECT_EQ(bang.right, 5);
    EXPECT_EQ(bang.strokes.size(), 2u);
    const PenGlyph& h = font['H' - 32];
    EXPECT_EQ(h.left, -12);
    EXPECT_EQ(h.right, 12);
    EXPECT_EQ(h.strokes.size(), 2u);
    EXPECT_EQ(point_count(h), 36u);
    EXPECT_EQ(font['?' - 32].right - font['?' - 32].left, 18);

    // The extremes over the whole font catch a misread lift or count in glyphs that are not
    // checked one by one.
    std::size_t most_strokes = 0;
    std::size_t most_points = 0;
    for (const PenGlyph& glyph : font) {
        most_strokes = std::max(most_strokes, glyph.strokes.size());
        most_points = std::max(most_points, point_count(glyph));
        for (const PenStroke& stroke : glyph.strokes) {
            // Strokes of fewer than two points are dropped in parsing, so none may be left here.
            EXPECT_GE(stroke.size(), 2u);
            for (Vec2 p : stroke) {
                EXPECT_TRUE(p.x >= -16 && p.x <= 15 && p.y >= -16 && p.y <= 21);
            }
        }
    }
    EXPECT_EQ(most_strokes, 4u);
    EXPECT_EQ(most_points, 52u);
}

TEST(PenFont, CarriageReturnsChangeNothing) {
    std::string crlf;
    for (char c : pen_font_text()) {
        // Each line feed gets a carriage return before it, as in a file with Windows line ends; a
        // parser that counted it as data would shift the pairs after it.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const std::vector<PenGlyph> glyphs = parse_pen_font(crlf);
    ASSERT_EQ(glyphs.size(), pen_font().size());
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i].strokes, pen_font()[i].strokes) << i;
        EXPECT_EQ(glyphs[i].left, pen_font()[i].left) << i;
    }
}

TEST(PenFont, CharactersOutsideTheFontUseTheQuestionMark) {
    const std::vector<PenGlyph>& font = pen_font();
    EXPECT_EQ(pen_glyph(font, U'A'), &font['A' - 32]);
    // 127 is the last code with a glyph of its own, at index 95; 128 below is the first past the
    // end.
    EXPECT_EQ(pen_glyph(font, 127), &font[95]);
    for (char32_t c : {U'é', U'\t', char32_t{31}, char32_t{128}, U'\uFFFD'})
        EXPECT_EQ(pen_glyph(font, c), &font['?' - 32]) << static_cast<uint32_t>(c);
    // A font too short to hold the question mark has no fallback.
    const std::span<const PenGlyph> short_font(font.data(), 31);
    // With 31 glyphs the last index is 30: '!' is at 1, but 'A' would be at 33 and its fallback
    // '?' at 31, so the result is null.
    EXPECT_EQ(pen_glyph(short_font, U'!'), &font[1]);
    EXPECT_EQ(pen_glyph(short_font, U'A'), nullptr);
}

TEST(PenFont, CarriesItsLicenceNotice) {
    const std::string_view notice = pen_font_notice();
    EXPECT_NE(notice.find("The Hershey Fonts were originally created by Dr."), notice.npos);
    EXPECT_NE(notice.find("James Hurt"), notice.npos);
}

}  // namespace
}  // namespace tav
