/*
 * Checks how the words of a play-ordered item list are read: which items yield text, which words
 * open the video, and how many words a viewer has to read. Small lists built from timed items go
 * in, and the results are compared with exact values. The text reader and the opening use indices
 * into the whole list, so items without text still move the count on.
 */
#include "direction/direction_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/direction/timed_items.h"

namespace tav {
namespace {

using testing::timed_item;
using testing::timed_text;

TEST(TextItems, NormalisedTextsOfTextItemsOnlyInPlayOrder) {
    const std::vector<Element> items{
        timed_item(Drawing{"cat"}),
        timed_text("  Plants\tneed\u00A0light \n"),  // no-break space is white space too
        timed_item(Web{Card{"quote", {{"quote", "Not a text item"}}}}),
        timed_text(""),
        timed_text("one\u3000two"),  // ideographic space
    };
    // The result is walked by range-for and copied into a vector, so the whole sequence can be
    // compared at once.
    std::vector<TextItem> seen;
    for (const TextItem& t : text_items(items))
        seen.push_back(t);
    // Indices 1, 3 and 4 are positions in the full list: the drawing and the card are skipped but
    // counted. An empty text is kept as an empty entry.
    EXPECT_EQ(seen, (std::vector<TextItem>{{1, "Plants need light"}, {3, ""}, {4, "one two"}}));
    EXPECT_TRUE(text_items(std::vector<Element>{timed_item(Drawing{"cat"})}).empty());
}

TEST(OpeningText, FirstTextAndLaterTextsEnteringBeforeFourSeconds) {
    struct Case {
        const char* name;
        std::vector<Element> items;
        std::optional<TextItem> expected;
    };
    // The later text that starts at exactly 4 stays out, so the limit is strict. The timings are
    // binary fractions, so their sums are exact and rounding cannot blur that edge. The index
    // returned is the first text's, and one space joins the pieces even when one of them is empty.
    const Case cases[] = {
        {"no text item", {timed_item(Drawing{"cat"})}, std::nullopt},
        {"nothing", {}, std::nullopt},
        // The texts' entrances start at 2, 3.75, 4 and 5.
        {"window",
         {timed_item(Drawing{"cat"}, 0.5f, 0.5f, 0.5f), timed_text("Why  plants", 0.5f, 1.0f, 0.5f),
          timed_text("grow?", 0.25f, 0.125f, 0.125f), timed_text("late", 0.0f, 1.0f, 0.0f),
          timed_text("later", 1.0f)},
         TextItem{1, "Why plants grow?"}},
        {"an empty first text still counts as a piece",
         {timed_text(" ", 0.0f), timed_text("b", 0.0f)},
         TextItem{0, " b"}},
        {"an empty later text too",
         {timed_text("a", 0.0f), timed_text("", 0.0f)},
         TextItem{0, "a "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(opening_text(c.items), c.expected);
    }
}

TEST(ReadingWords, CountsWhatAViewerReads) {
    struct Case {
        const char* name;
        Element item;
        std::size_t words;
    };
    // A bullet standing alone is skipped, but "•x" counts as a word, so one, two and •x make 3.
    // Card fields add up by their values, not their keys, while html and code cards count 0.
    const Case cases[] = {
        {"text", timed_text(" one two\nthree "), 3},
        {"bullets are no words", timed_text("• one\n• two •x"), 3},
        {"empty text", timed_text(""), 0},
        {"card fields together",
         timed_item(Web{Card{"steps", {{"a", "one two"}, {"b", ""}, {"c", " three "}}}}), 3},
        {"html card", timed_item(Web{Card{"html", {{"html", "<p>many words here</p>"}}}}), 0},
        {"code card", timed_item(Web{Card{"code", {{"code", "int main() { return 0; }"}}}}), 0},
        {"drawing", timed_item(Drawing{"a cat"}), 0},
        {"image", timed_item(Image{"a b.png"}), 0},
        {"vector", timed_item(Vector{"a b.svg"}), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reading_words(c.item), c.words) << c.name;
}

}  // namespace
}  // namespace tav
