/*
 * Checks how a tree of rows, columns and items is measured, placed and refitted to a narrower
 * width. Small builders make the leaves, layout_snippet_items returns a refitted tree, and
 * tree_items gives its elements as a list that a test can index. Sizes come from a fake measure,
 * so the expected numbers follow from the item sizes and the gap of 56 units between neighbours.
 * Element positions are centres, not corners.
 */
#include "direction/snippet_layout.h"

#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "base/text_lines.h"
#include "model/text_wrap.h"
#include "platform/unicode.h"
#include "tests/direction/tree_items.h"
#include "tests/model/fake_measure.h"

namespace tav {
namespace {

using testing::fake_measure;
using testing::sized_item;
using testing::text_item;
using testing::tree_items;

// Comes to 794.88 units, the width that the sums for rows and text below start from.
constexpr float tall_width = (0.9f - 0.1f) * 1080.0f * 0.92f;

LayoutNode item(Element element) {
    return {LayoutNode::Item{std::move(element)}};
}

LayoutNode box(float w, float h) {
    return item(sized_item({}, w, h));
}

LayoutNode drawing(std::string name, float scale, float rotation = 0.0f,
                   Reveal reveal = Reveal::FromLeft) {
    Element e;
    e.kind = Drawing{std::move(name)};
    e.scale = scale;
    e.rotation = rotation;
    e.reveal = reveal;
    return item(std::move(e));
}

// The height starts at 0.55 of the width, which tells an untouched card from a narrowed one, whose
// height comes back as 0.7 of its width.
LayoutNode card(float w) {
    Element e;
    e.kind = Web{.card = {}, .w = w, .h = 0.55f * w, .frames = -1.0f, .fps = 25.0f};
    return item(std::move(e));
}

TEST(SnippetLayout, MeasuresAndPlacesRowsAndColumns) {
    struct Case {
        std::string name;
        LayoutNode node;
        Size size;
        std::vector<Vec2> positions;
    };
    // The first row is 100 + 56 + 200 = 356 wide, with its second centre at 100 + 56 + 100 = 256.
    // In the nested case the inner row is 76 by 20 and starts at y = 50 + 56 = 106, so its centres
    // lie at y 116 and at x 5 and 71.
    const Case cases[] = {
        {"row centres vertically",
         {LayoutNode::Row{{box(100, 50), box(200, 80)}}},
         {356, 80},
         {{50, 40}, {256, 40}}},
        {"centred column",
         {LayoutNode::Column{{box(100, 50), box(200, 80)}, false}},
         {200, 186},
         {{100, 25}, {100, 146}}},
        {"left column",
         {LayoutNode::Column{{box(100, 50), box(200, 80)}, true}},
         {200, 186},
         {{50, 25}, {100, 146}}},
        {"empty row", {LayoutNode::Row{}}, {0, 0}, {}},
        {"nested",
         {LayoutNode::Column{{box(100, 50), {LayoutNode::Row{{box(10, 10), box(10, 20)}}}}, true}},
         {100, 126},
         {{50, 25}, {5, 116}, {71, 116}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(snippet_layout_size(c.node, fake_measure()), c.size) << c.name;
        std::vector<Element> out;
        // Placing returns a size too, and it has to equal the measured one. An empty row has zero
        // size and adds no element.
        EXPECT_EQ(place_snippet_items(c.node, {0, 0}, fake_measure(), out), c.size) << c.name;
        ASSERT_EQ(out.size(), c.positions.size()) << c.name;
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i].pos, c.positions[i]) << c.name << " " << i;
    }
}

TEST(SnippetLayout, RowThatDoesNotFitBecomesACentredColumnWithArrowsDown) {
    // The last Star is wider than tall_width by itself, so the row cannot fit whatever the other
    // items take.
    const LayoutNode row{
        LayoutNode::Row{{drawing("Star", 1.0f), drawing("Arrow", 0.8f),
                         drawing("Curved arrow", 0.8f, 90.0f), drawing("Star", 4.0f)}}};
    const LayoutNode fitted = layout_snippet_items(row, tall_width, fake_measure());
    const auto* column = std::get_if<LayoutNode::Column>(&fitted.node);
    ASSERT_NE(column, nullptr);
    EXPECT_FALSE(column->left);
    const auto items = tree_items(fitted);
    EXPECT_FLOAT_EQ(items[1].rotation, 90.0f);
    EXPECT_EQ(items[1].reveal, Reveal::SlideDown);
    // This arrow already stands at 90 degrees, so it keeps its angle and its reveal; only the
    // sideways arrow before it is turned.
    EXPECT_FLOAT_EQ(items[2].rotation, 90.0f);
    EXPECT_EQ(items[2].reveal, Reveal::FromLeft);
    EXPECT_FLOAT_EQ(items[0].rotation, 0.0f);

    // Without the wide Star the row fits, so it stays a row and its arrow keeps the sideways
    // reveal.
    const LayoutNode narrow{LayoutNode::Row{{drawing("Star", 1.0f), drawing("Arrow", 0.8f)}}};
    const LayoutNode kept = layout_snippet_items(narrow, tall_width, fake_measure());
    ASSERT_TRUE(std::holds_alternative<LayoutNode::Row>(kept.node));
    EXPECT_EQ(tree_items(kept)[1].reveal, Reveal::FromLeft);
}

TEST(SnippetLayout, ColumnTurnsSidewaysArrowsOfAnyCatalogueNameDown) {
    struct Case {
        std::string name;
        float rotation;
        Reveal reveal;
        float new_rotation;
        Reveal new_reveal;
    };
    // The name matches in any letter case and inside a longer name. A turn adds 90 degrees: 30 has
    // a sine of 0.5 and becomes 120, -20 becomes 70. FromLeft changes to SlideDown and FromRight
    // to MoveIn, while Draw stays as it is.
    const Case cases[] = {
        {"Arrow", 0, Reveal::FromRight, 90, Reveal::MoveIn},
        {"arrow", 30, Reveal::FromLeft, 120, Reveal::SlideDown},
        {"Up arrow", -20, Reveal::Draw, 70, Reveal::Draw},
        {"Four-way arrows", 0, Reveal::FromLeft, 90, Reveal::SlideDown},
        {"ARROW", 90, Reveal::FromRight, 90, Reveal::FromRight},  // |sin| 1 is over 0.7
        {"Star", 0, Reveal::FromRight, 0, Reveal::FromRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " at " + std::to_string(c.rotation));
        const LayoutNode row{
            LayoutNode::Row{{drawing(c.name, 0.8f, c.rotation, c.reveal), drawing("Star", 4.0f)}}};
        const LayoutNode fitted = layout_snippet_items(row, tall_width, fake_measure());
        ASSERT_TRUE(std::holds_alternative<LayoutNode::Column>(fitted.node));
        const Element turned = tree_items(fitted)[0];
        EXPECT_FLOAT_EQ(turned.rotation, c.new_rotation);
        EXPECT_EQ(turned.reveal, c.new_reveal);
    }
}

TEST(SnippetLayout, CardsNarrowToAtMost560) {
    struct Case {
        float width;
        float fit;
        Size expected;
    };
    // The limit is the smaller of 560 and the width on offer. A wider card takes that limit and a
    // height of 0.7 times it, as in 0.7 * 560 = 392; the card of 500 is under it and keeps 0.55 *
    // 500 = 275.
    const Case cases[] = {
        {1100, tall_width, {560, 392}},
        {500, tall_width, {500, 275}},
        {1100, 400, {400, 280}},
    };
    for (const Case& c : cases) {
        const auto items = tree_items(layout_snippet_items(card(c.width), c.fit, fake_measure()));
        const Web& web = std::get<Web>(items[0].kind);
        EXPECT_EQ((Size{web.w, web.h}), c.expected) << c.width;
    }
}

TEST(SnippetLayout, TextBesideSmallItemsTakesTheRestOfTheWidth) {
    // The icon takes 176 + 56 of the width, under 35 %, so the text may use the remaining
    // 562.88 units: 20 characters of 28 units each.
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    // On one line the words are 62 characters, or 1736 units, so the text has to wrap for the row
    // to remain a row.
    const LayoutNode row{
        LayoutNode::Row{{drawing("Star", 0.8f), item(text_item({}, words, 56.0f))}}};
    const LayoutNode fitted = layout_snippet_items(row, tall_width, fake_measure());
    ASSERT_TRUE(std::holds_alternative<LayoutNode::Row>(fitted.node));
    const std::string text = std::get<Text>(tree_items(fitted)[1].kind).text;
    EXPECT_NE(text, words);
    // A line of 21 characters would take 588 units and overrun the 562.88 that are left.
    for (std::string_view line : text_lines(text))
        EXPECT_LE(char_count(line), 20u) << line;

    // A text that already fits is left alone.
    const LayoutNode short_text = item(text_item({}, "short", 56.0f));
    EXPECT_EQ(
        std::get<Text>(tree_items(layout_snippet_items(short_text, 100, fake_measure()))[0].kind)
            .text,
        "short");
}

}  // namespace
}  // namespace tav
