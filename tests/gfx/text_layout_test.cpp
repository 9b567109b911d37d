/*
 * Checks how Fonts turns a LayoutJob into a Galley of rows and glyphs: advances, line feeds,
 * wrapping, alignment, scaling, mixed sections and malformed UTF-8. Each test makes its own Fonts
 * from the test fonts, measures jobs, and compares the row texts or the geometry with what it
 * expects. Most expected sizes are themselves measured with the same Fonts, so the checks rest on
 * relations between results more than on the metrics of a font. One test also calls layout and
 * holds its geometry against that of measure.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/fonts.h"
#include "tests/gfx/font_test_fonts.h"

namespace tav::gfx {
namespace {

using test::row_texts;
using test::test_fonts;
using test::text_job;

// No wrap width is set here, so spaces at the end count towards the result. The tests rely on that
// when they measure a lone space or a word with spaces after it.
float width_of(Fonts& fonts, const std::string& text) {
    return fonts.measure(text_job(text)).size.x;
}

// A width of 0 is a real limit, not a way to turn wrapping off: it gives one glyph a row. A job
// that must not wrap comes straight from text_job.
LayoutJob wrapped(std::string text, float wrap_width) {
    LayoutJob job = text_job(std::move(text));
    job.wrap_width = wrap_width;
    return job;
}

TEST(TextLayout, GlyphsFollowOneAnotherAlongARow) {
    Fonts fonts(test_fonts());
    const Galley galley = fonts.measure(text_job("Hello, world"));
    ASSERT_EQ(row_texts(galley), std::vector<std::u32string>{U"Hello, world"});
    const Row& row = galley.rows[0];
    // Adds the advances from zero in row order and compares exactly. A layout that reached the
    // same x by other arithmetic could differ in the last bit and fail here.
    float x = 0.0f;
    for (const Glyph& glyph : row.glyphs) {
        // The cast only makes the failure message readable; it would lose characters outside
        // ASCII, which this text has none of.
        EXPECT_EQ(glyph.x, x) << static_cast<char>(glyph.chr);
        EXPECT_GT(glyph.advance, 0.0f);
        EXPECT_EQ(glyph.section, 0u);
        x += glyph.advance;
    }
    EXPECT_EQ(row.width, x);
    EXPECT_EQ(row.left, 0.0f);
    EXPECT_EQ(row.top, 0.0f);
    // A row is taller than the em, with the baseline inside it.
    EXPECT_GT(row.height, 20.0f);
    EXPECT_LT(row.height, 30.0f);
    EXPECT_GT(row.baseline, row.height / 2.0f);
    EXPECT_LT(row.baseline, row.height);
    EXPECT_EQ(galley.size, (Vec2{x, row.height}));
    EXPECT_EQ(galley.section_colors, std::vector<Color32>{black});
}

TEST(TextLayout, LineFeedsStartRowsAndAnEmptyTextHasOne) {
    Fonts fonts(test_fonts());
    // The height of one row with a glyph in it. Rows without glyphs are held to the same height
    // below, so an empty line takes as much room as a full one.
    const float line = fonts.measure(text_job("x")).size.y;
    struct Case {
        std::string text;
        std::vector<std::u32string> rows;
    };
    // A line feed ends one row and starts the next, so n line feeds give n + 1 rows: "a\n\nbc" has
    // two and gives three, the middle one empty. The line feed itself is in no row's text.
    const Case cases[] = {
        {"ab\ncd", {U"ab", U"cd"}},      {"a\n", {U"a", U""}}, {"\n", {U"", U""}}, {"", {U""}},
        {"a\n\nbc", {U"a", U"", U"bc"}},
    };
    for (const Case& c : cases) {
        const Galley galley = fonts.measure(text_job(c.text));
        EXPECT_EQ(row_texts(galley), c.rows) << c.text;
        float widest = 0.0f;
        for (std::size_t i = 0; i < galley.rows.size(); ++i) {
            EXPECT_EQ(galley.rows[i].height, line) << c.text;
            // Compared with a tolerance of a few float steps, as adding heights row by row and
            // multiplying by the index can round differently.
            EXPECT_FLOAT_EQ(galley.rows[i].top, line * static_cast<float>(i)) << c.text;
            widest = std::max(widest, galley.rows[i].width);
        }
        EXPECT_EQ(galley.size.x, widest) << c.text;
        EXPECT_FLOAT_EQ(galley.size.y, line * static_cast<float>(c.rows.size())) << c.text;
    }
}

TEST(TextLayout, WrapsGreedilyAtWhiteSpace) {
    Fonts fonts(test_fonts());
    const std::string text = "The quick brown fox jumps over the lazy dog and keeps on running";
    // Needed for the greedy check below: row.width leaves out the space dropped at the break, so
    // that space has to be added back.
    const float space = width_of(fonts, " ");
    // Every word fits these widths alone.
    for (const float wrap : {80.0f, 100.0f, 151.5f, 240.0f, 400.0f}) {
        const Galley galley = fonts.measure(wrapped(text, wrap));
        std::u32string joined;
        for (std::size_t i = 0; i < galley.rows.size(); ++i) {
            const Row& row = galley.rows[i];
            EXPECT_LE(row.width, wrap) << wrap;
            // Stops the test here, since front() and back() on an empty row would be undefined.
            ASSERT_FALSE(row.glyphs.empty()) << wrap;
            EXPECT_NE(row.glyphs.front().chr, U' ') << wrap;
            EXPECT_NE(row.glyphs.back().chr, U' ') << wrap;
            if (i + 1 < galley.rows.size()) {
                // The next row's first word did not fit after this row's last.
                float next_word = 0.0f;
                // Glyph x counts from the start of its row, so the end of the last glyph before
                // the first space is the width of the row's first word.
                for (const Glyph& glyph : galley.rows[i + 1].glyphs) {
                    if (glyph.chr == U' ') break;
                    next_word = glyph.x + glyph.advance;
                }
                // This is what makes the wrapping greedy. With a wrap of 100, a row 70 wide, a
                // space of 5 and a next word of 20 would fail, because 95 would still have fitted.
                EXPECT_GT(row.width + space + next_word, wrap) << wrap << " row " << i;
            }
            if (i > 0) joined += U' ';
            joined += row_texts(galley)[i];
        }
        // One space put back per break restores the text only if no character was lost, doubled or
        // moved at a break.
        EXPECT_EQ(joined, U"The quick brown fox jumps over the lazy dog and keeps on running")
            << wrap;
    }
    // Exactly the width of a line fits; a run of spaces goes with the break.
    const float two_words = width_of(fonts, "quick brown");
    // The limit equals the measured width bit for bit, so this fails if the fit test is "less
    // than" instead of "at most".
    EXPECT_EQ(row_texts(fonts.measure(wrapped("quick brown fox", two_words))),
              (std::vector<std::u32string>{U"quick brown", U"fox"}));
    // The limit falls after two of the four spaces. The other two must neither start the second
    // row nor make a row of their own.
    EXPECT_EQ(row_texts(fonts.measure(wrapped("quick    brown", width_of(fonts, "quick  ")))),
              (std::vector<std::u32string>{U"quick", U"brown"}));
    // Without a wrap width nothing wraps.
    EXPECT_EQ(fonts.measure(text_job(text)).rows.size(), 1u);
}

TEST(TextLayout, BreaksAWordOnlyWhenItAloneIsWiderThanTheWrapWidth) {
    Fonts fonts(test_fonts());
    // The limit is the width of the long word's first five letters, so the word needs at least two
    // rows even when it starts on a fresh one.
    const float wrap = width_of(fonts, "extra");
    const Galley galley = fonts.measure(wrapped("ab extraordinarily ok", wrap));
    const std::vector<std::u32string> rows = row_texts(galley);
    // At least "ab", two pieces of the long word, and "ok". The long word must not begin in the
    // room left beside "ab".
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows.front(), U"ab");
    // Holds only while the word's last piece leaves no room for a space and "ok", so it depends on
    // the widths in the test font.
    EXPECT_EQ(rows.back(), U"ok");
    std::u32string word;
    // Skips the first and last rows, leaving the pieces of the long word. Joined they must give
    // the word exactly, so a break adds no hyphen.
    for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
        EXPECT_LE(galley.rows[i].width, wrap) << i;
        word += rows[i];
    }
    EXPECT_EQ(word, U"extraordinarily");

    // Narrower than any glyph: one glyph a row, spaces dropped at the breaks.
    EXPECT_EQ(row_texts(fonts.measure(wrapped("ab c", 0.0f))),
              (std::vector<std::u32string>{U"a", U"b", U"c"}));
}

TEST(TextLayout, AlignsRowsWithinTheWidestRow) {
    Fonts fonts(test_fonts());
    // share is the part of a row's free space that goes to its left: none, half or all of it.
    struct Case {
        Align align;
        float share;
    };
    for (const Case c :
         {Case{Align::left, 0.0f}, Case{Align::center, 0.5f}, Case{Align::right, 1.0f}}) {
        LayoutJob job = text_job("the widest row\nmid\nx");
        job.align = c.align;
        const Galley galley = fonts.measure(job);
        ASSERT_EQ(galley.rows.size(), 3u);
        EXPECT_EQ(galley.size.x, galley.rows[0].width);
        for (const Row& row : galley.rows) {
            // With a widest row of 100 and a row of 40, the free space is 60, so left is 0, 30 or
            // 60.
            EXPECT_FLOAT_EQ(row.left, (galley.size.x - row.width) * c.share);
            // Alignment moves only Row::left. Glyph positions stay relative to the row, so code
            // that draws a glyph has to add the two.
            EXPECT_EQ(row.glyphs.front().x, 0.0f);
        }
    }
}

TEST(TextLayout, SizesScaleWithThePointSize) {
    Fonts fonts(test_fonts());
    const std::string text = "Scaling text\nrow by row, \u2603";
    // The reference size. Every other size must give these numbers times size / 12, so 24 doubles
    // them and 6 halves them.
    const Galley base = fonts.measure(text_job(text, "Clean", 12.0f));
    for (const float size : {6.0f, 24.0f, 64.0f, 200.0f}) {
        const float k = size / 12.0f;
        const Galley galley = fonts.measure(text_job(text, "Clean", size));
        // The tolerance is relative, as float error grows with the width. Advances rounded to
        // whole units at each size would miss it.
        EXPECT_NEAR(galley.size.x, base.size.x * k, base.size.x * k * 1e-5f) << size;
        EXPECT_NEAR(galley.size.y, base.size.y * k, base.size.y * k * 1e-5f) << size;
        const Glyph& last = galley.rows[1].glyphs.back();
        EXPECT_NEAR(last.x, base.rows[1].glyphs.back().x * k, last.x * 1e-5f) << size;
        EXPECT_NEAR(galley.rows[1].baseline, base.rows[1].baseline * k, 1e-3f) << size;
    }
}

TEST(TextLayout, MeasuringGivesTheGeometryOfTheLayoutAtAnyScale) {
    Fonts fonts(test_fonts());
    // Changes font and size within a row, breaks a line inside a section and sets a wrap width and
    // alignment, so one job takes many layout paths at once.
    LayoutJob sections{.sections = {{.text = "Big and ", .family = "Clean", .size = 40.0f},
                                    {.text = "small\nmono", .family = "Typewriter", .size = 9.0f},
                                    {.text = " \u2603 done", .family = "Clean", .size = 17.0f}},
                       .wrap_width = 180.0f,
                       .align = Align::center};
    const LayoutJob jobs[] = {text_job("Hello"), wrapped("Some longer text to wrap", 70.0f),
                              sections};
    for (const LayoutJob& job : jobs) {
        const Galley measured = fonts.measure(job);
        EXPECT_EQ(fonts.measure(job).size, measured.size);
        for (const float pixels_per_point : {1.0f, 2.0f, 3.5f}) {
            const auto laid_out = fonts.layout(job, pixels_per_point);
            EXPECT_EQ(laid_out->pixels_per_point, pixels_per_point);
            // Exact on purpose: the geometry is in points at every scale. Rounding positions to
            // pixels in layout would make text wrap or line up differently from what was measured.
            EXPECT_EQ(laid_out->size, measured.size);
            EXPECT_EQ(laid_out->section_colors, measured.section_colors);
            ASSERT_EQ(laid_out->rows.size(), measured.rows.size());
            for (std::size_t r = 0; r < measured.rows.size(); ++r) {
                const Row& a = laid_out->rows[r];
                const Row& b = measured.rows[r];
                EXPECT_EQ(a.top, b.top);
                EXPECT_EQ(a.height, b.height);
                EXPECT_EQ(a.baseline, b.baseline);
                EXPECT_EQ(a.width, b.width);
                EXPECT_EQ(a.left, b.left);
                ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
                for (std::size_t g = 0; g < b.glyphs.size(); ++g) {
                    EXPECT_EQ(a.glyphs[g].chr, b.glyphs[g].chr);
                    EXPECT_EQ(a.glyphs[g].x, b.glyphs[g].x);
                    EXPECT_EQ(a.glyphs[g].advance, b.glyphs[g].advance);
                    EXPECT_EQ(a.glyphs[g].section, b.glyphs[g].section);
                    // measure leaves both rectangles empty; only layout fills them in.
                    EXPECT_EQ(b.glyphs[g].atlas, Rect{});
                    EXPECT_EQ(b.glyphs[g].ink, Rect{});
                    // Holds for these jobs because a space is their only glyph without ink. A job
                    // with another blank character would need a different condition.
                    EXPECT_EQ(a.glyphs[g].atlas.width() > 0.0f, a.glyphs[g].chr != U' ');
                }
            }
        }
    }
}

TEST(TextLayout, SectionsKeepTheirFontsColoursAndShareRows) {
    Fonts fonts(test_fonts());
    const Color32 red{200, 0, 0, 255};
    const Color32 blue{0, 0, 200, 255};
    LayoutJob job{
        .sections = {{.text = "Big ", .family = "Clean", .size = 40.0f, .color = red},
                     {.text = "small", .family = "Typewriter", .size = 10.0f, .color = blue}}};
    const Galley galley = fonts.measure(job);
    EXPECT_EQ(galley.section_colors, (std::vector<Color32>{red, blue}));
    ASSERT_EQ(row_texts(galley), std::vector<std::u32string>{U"Big small"});
    // Each section measured alone gives the advances, and the row height and baseline, that the
    // mixed row is checked against.
    const Galley big = fonts.measure(text_job("Big ", "Clean", 40.0f));
    const Galley small = fonts.measure(text_job("small", "Typewriter", 10.0f));
    const std::vector<Glyph>& glyphs = galley.rows[0].glyphs;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // "Big " is four glyphs, its space included, so index 4 is the first glyph of the second
        // section.
        EXPECT_EQ(glyphs[i].section, i < 4 ? 0u : 1u);
        const Glyph& alone = i < 4 ? big.rows[0].glyphs[i] : small.rows[0].glyphs[i - 4];
        EXPECT_EQ(glyphs[i].advance, alone.advance);
        // The second section continues where the first ends, trailing space included, so its
        // glyphs are shifted by the whole width of "Big ".
        EXPECT_FLOAT_EQ(glyphs[i].x, i < 4 ? alone.x : big.size.x + alone.x);
    }
    // The row is as tall and has the baseline of its biggest font.
    EXPECT_EQ(galley.rows[0].baseline, big.rows[0].baseline);
    EXPECT_EQ(galley.rows[0].height, big.rows[0].height);

    // A line height of its own: every row that tall, the text centred in it.
    job.sections[1].text = "small\nnext";
    job.line_height = 60.0f;
    const Galley spaced = fonts.measure(job);
    ASSERT_EQ(spaced.rows.size(), 2u);
    EXPECT_EQ(spaced.rows[0].height, 60.0f);
    EXPECT_EQ(spaced.rows[1].top, 60.0f);
    EXPECT_EQ(spaced.size.y, 120.0f);
    // Half the spare height goes above the text. A row 50 tall with its baseline at 40 would get
    // it at 40 + (60 - 50) / 2 = 45.
    EXPECT_FLOAT_EQ(spaced.rows[0].baseline,
                    big.rows[0].baseline + (60.0f - big.rows[0].height) / 2.0f);
    EXPECT_FLOAT_EQ(spaced.rows[1].baseline,
                    small.rows[0].baseline + (60.0f - small.rows[0].height) / 2.0f);
}

TEST(TextLayout, BytesThatAreNoCharacterBecomeReplacementCharacters) {
    Fonts fonts(test_fonts());
    struct Case {
        std::string text;
        std::u32string chars;
    };
    // A stray byte gives one replacement character, and so does a sequence cut short after two of
    // its three bytes. Valid sequences of two and four bytes decode to one character each. An
    // encoded surrogate is refused at its second byte, so each of its three bytes is replaced
    // separately. The first literal is split because "b" would otherwise be read as another hex
    // digit of the escape.
    const Case cases[] = {
        {"a\xff"
         "b",
         U"a\uFFFDb"},
        {"\xe2\x98", U"\uFFFD"},
        {"\xc3\xa9\xf0\x9f\x98\x80", U"\u00E9\U0001F600"},
        {"\xed\xa0\x80x", U"\uFFFD\uFFFD\uFFFDx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(row_texts(fonts.measure(text_job(c.text))), std::vector<std::u32string>{c.chars})
            << c.text;
    }
}

}  // namespace
}  // namespace tav::gfx
