/*
 * Checks how text is laid out for the pen: where glyphs, words and lines go, which strokes belong
 * to which word, and how finished layouts are cached and shared. Expected sizes are computed from
 * the built-in font's own bounds, so the tests follow the font. A layout keeps a flat list of
 * strokes; glyph starts index into that list, while word starts index into the glyphs. Layouts
 * come back as shared pointers, and the cache test tells a hit from a new layout by comparing
 * them.
 */
#include "render/pen_layout.h"

#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "render/pen_font_p.h"

namespace tav {
namespace {

// The index is not checked, so c must be a code from 32 to 127. The cast keeps a char above 127
// from turning negative where char is signed.
float advance(char c) {
    const PenGlyph& glyph = pen_font()[static_cast<unsigned char>(c) - 32];
    return glyph.right - glyph.left;
}

std::size_t strokes_of(char c) {
    return pen_font()[static_cast<unsigned char>(c) - 32].strokes.size();
}

struct LayoutCase {
    const char* name;
    std::string text;
    std::size_t glyphs;
    std::vector<std::size_t> word_starts;
    float width;
    float height;
};

// Each line is 34 high, and the width is that of the widest line: in "ab\r\ncd" the first line
// counts, with the carriage return's 18 included. White space moves the pen but adds no glyph
// start. Empty text still has width 1 and one line's height.
TEST(PenLayout, PlacesGlyphsWordsAndLines) {
    const float question = advance('?');
    ASSERT_EQ(advance(' '), 16);
    ASSERT_EQ(question, 18);
    const LayoutCase cases[] = {
        {"empty text", "", 0, {}, 1, 34},
        {"trailing line feed: a final empty line", "a\n", 1, {0}, advance('a'), 68},
        {"two words", "hello world", 10, {0, 5}, 0, 34},
        {"leading spaces advance but start no word",
         "  hi",
         2,
         {0},
         32 + advance('h') + advance('i'),
         34},
        {"a tab separates words at the advance of '?'",
         "a\tb",
         2,
         {0, 1},
         advance('a') + question + advance('b'),
         34},
        {"a carriage return draws nothing and advances like '?'",
         "ab\r\ncd",
         4,
         {0, 2},
         advance('a') + advance('b') + question,
         68},
        {"a letter outside the font is a question mark", "é", 1, {0}, question, 34},
        {"a no-break space is white space",
         "a\u00A0b",
         2,
         {0, 1},
         advance('a') + question + advance('b'),
         34},
        {"stray bytes are drawn as question marks", "a\xff", 2, {0}, advance('a') + question, 34},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = layout_pen_text(c.text);
        EXPECT_EQ(layout->glyph_starts.size(), c.glyphs);
        EXPECT_EQ(layout->word_starts, c.word_starts);
        // A width of 0 marks the case left out here; "hello world" is summed letter by letter
        // after the loop.
        if (c.width > 0) {
            EXPECT_FLOAT_EQ(layout->width, c.width);
        }
        EXPECT_FLOAT_EQ(layout->height, c.height);
        EXPECT_EQ(layout->timing.pauses.size(), layout->strokes.size());
    }
    float hello_world = 0;
    for (char c : std::string("hello world"))
        hello_world += advance(c);
    EXPECT_FLOAT_EQ(layout_pen_text("hello world")->width, hello_world);
}

// A glyph is shifted by its left bound so that it begins at the pen, and down by 22 within its
// line. The leading space puts 'a' 16 to the right; the line feed returns the pen to 0 and adds 34
// to y.
TEST(PenLayout, MovesEachGlyphToThePenAndItsLine) {
    const PenGlyph& a = pen_font()['a' - 32];
    const PenGlyph& b = pen_font()['b' - 32];
    const auto layout = layout_pen_text(" a\nb");
    ASSERT_EQ(layout->glyph_starts, (std::vector<std::size_t>{0, a.strokes.size()}));
    const Vec2 a0 = a.strokes[0][0];
    EXPECT_EQ(layout->strokes[0][0], (Vec2{a0.x - a.left + 16, a0.y + 22}));
    const Vec2 b0 = b.strokes[0][0];
    EXPECT_EQ(layout->strokes[a.strokes.size()][0], (Vec2{b0.x - b.left, b0.y + 34 + 22}));
    EXPECT_EQ(layout->timing.total, time_strokes(layout->strokes).total);
}

// Word starts count glyphs and have to be turned into stroke indices: in "hi you" the second word
// begins at glyph 2, whose first stroke follows all those of 'h' and 'i'.
TEST(PenLayout, WordStrokeStarts) {
    const auto layout = layout_pen_text("hi you");
    EXPECT_EQ(word_stroke_starts(*layout),
              (std::vector<std::size_t>{0, strokes_of('h') + strokes_of('i')}));
    EXPECT_TRUE(word_stroke_starts(*layout_pen_text(" \t ")).empty());
}

// The cache holds at most 257 texts: the next new text empties it. Other tests share the cache,
// so this first fills it until it empties, which leaves it holding a known set.
TEST(PenLayout, CacheEmptiesAbove256Texts) {
    const auto text = [](const char* prefix, int i) { return fmt::format("{} {}", prefix, i); };
    // A hit returns the very same object, so pointers are compared. Holding the old layout keeps
    // its address from being reused by a new one. The check is not passive: a missing text is laid
    // out and stored by it.
    const auto cached = [](const std::string& t, const std::shared_ptr<const PenLayout>& held) {
        return layout_pen_text(t) == held;
    };
    auto previous = layout_pen_text(text("fill", 0));
    int i = 1;
    for (;; ++i) {
        // Even from an empty cache, "fill 0" to "fill 256" fit and "fill 257" empties it, so 300
        // leaves room.
        ASSERT_LT(i, 300) << "the cache never emptied";
        auto next = layout_pen_text(text("fill", i));
        // If storing "fill i" emptied the cache, the text before it is gone and comes back as a
        // new object.
        if (!cached(text("fill", i - 1), previous)) break;  // that check stored it again
        previous = std::move(next);
    }
    // Now the cache holds exactly "fill i" and "fill i-1": 255 more texts make 257.
    const std::string kept = text("fill", i);
    const auto kept_layout = layout_pen_text(kept);
    for (int k = 0; k < 255; ++k)
        layout_pen_text(text("more", k));
    EXPECT_TRUE(cached(kept, kept_layout)) << "257 texts fit";
    const auto last = layout_pen_text("one more");
    // The text that caused the emptying is itself stored afterwards. This has to come before the
    // next check, which adds a text again.
    EXPECT_TRUE(cached("one more", last));
    EXPECT_FALSE(cached(kept, kept_layout)) << "the 258th text empties the cache";
}

TEST(PenLayoutThreads, ThreadsShareOneCache) {
    std::vector<std::shared_ptr<const PenLayout>> results(8);
    {
        // The inner scope matters: leaving it destroys the jthreads, which joins them before the
        // results are read.
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < results.size(); ++t) {
            // The index is captured by value because the loop goes on changing it; each thread
            // writes to its own slot, so the vector needs no lock.
            threads.emplace_back([&results, t] {
                for (int k = 0; k < 50; ++k)
                    results[t] = layout_pen_text(fmt::format("shared text {}", k % 5));
            });
        }
    }
    for (const auto& layout : results) {
        ASSERT_TRUE(layout);
        // The last round has k = 49, and 49 % 5 = 4, so each slot ends with text 4.
        EXPECT_EQ(layout->strokes, layout_pen_text("shared text 4")->strokes);
    }
}

}  // namespace
}  // namespace tav
