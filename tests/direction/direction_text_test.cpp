#include "direction/direction_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

Element step_item(Kind kind, float move = 1.0f, float draw = 1.0f, float pause = 1.0f) {
    Element e;
    e.kind = std::move(kind);
    e.move_secs = move;
    e.draw_secs = draw;
    e.pause_secs = pause;
    return e;
}

Element step_text(std::string text, float move = 1.0f, float draw = 1.0f, float pause = 1.0f) {
    return step_item(Text{std::move(text), 40.0f, "Clean"}, move, draw, pause);
}

TEST(TextItems, NormalisedTextsOfTextItemsOnlyInPlayOrder) {
    const std::vector<Element> items{
        step_item(Drawing{"cat"}),
        step_text("  Plants\tneed\u00A0light \n"),  // no-break space is white space too
        step_item(Web{Card{"quote", {{"quote", "Not a text item"}}}}),
        step_text(""),
        step_text("one\u3000two"),  // ideographic space
    };
    std::vector<TextItem> seen;
    for (const TextItem& t : text_items(items))
        seen.push_back(t);
    EXPECT_EQ(seen, (std::vector<TextItem>{{1, "Plants need light"}, {3, ""}, {4, "one two"}}));
    EXPECT_TRUE(text_items(std::vector<Element>{step_item(Drawing{"cat"})}).empty());
}

TEST(OpeningText, FirstTextAndLaterTextsEnteringBeforeFourSeconds) {
    struct Case {
        const char* name;
        std::vector<Element> items;
        std::optional<TextItem> expected;
    };
    const Case cases[] = {
        {"no text item", {step_item(Drawing{"cat"})}, std::nullopt},
        {"nothing", {}, std::nullopt},
        // The texts' entrances start at 2, 3.75, 4 and 5.
        {"window",
         {step_item(Drawing{"cat"}, 0.5f, 0.5f, 0.5f), step_text("Why  plants", 0.5f, 1.0f, 0.5f),
          step_text("grow?", 0.25f, 0.125f, 0.125f), step_text("late", 0.0f, 1.0f, 0.0f),
          step_text("later", 1.0f)},
         TextItem{1, "Why plants grow?"}},
        {"an empty first text still counts as a piece",
         {step_text(" ", 0.0f), step_text("b", 0.0f)},
         TextItem{0, " b"}},
        {"an empty later text too", {step_text("a", 0.0f), step_text("", 0.0f)}, TextItem{0, "a "}},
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
    const Case cases[] = {
        {"text", step_text(" one two\nthree "), 3},
        {"bullets are no words", step_text("• one\n• two •x"), 3},
        {"empty text", step_text(""), 0},
        {"card fields together",
         step_item(Web{Card{"steps", {{"a", "one two"}, {"b", ""}, {"c", " three "}}}}), 3},
        {"html card", step_item(Web{Card{"html", {{"html", "<p>many words here</p>"}}}}), 0},
        {"code card", step_item(Web{Card{"code", {{"code", "int main() { return 0; }"}}}}), 0},
        {"drawing", step_item(Drawing{"a cat"}), 0},
        {"image", step_item(Image{"a b.png"}), 0},
        {"vector", step_item(Vector{"a b.svg"}), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reading_words(c.item), c.words) << c.name;
}

}  // namespace
}  // namespace tav
