/*
 * Checks the helpers that turn words, drawing names and card fields into layout nodes. A test
 * makes a fresh Board, hands its context or project to a helper and unwraps the Element from the
 * node with item_of. The helpers take ids from that project but leave its element list alone, so
 * making an item and adding it are separate steps.
 */
#include "direction/moment_items.h"

#include <string>
#include <variant>

#include <gtest/gtest.h>

namespace tav {
namespace {

// The result points into the node, so a caller that passes a temporary node must copy the Element
// in the same statement, as the tests do.
const Element& item_of(const LayoutNode& node) {
    return std::get<LayoutNode::Item>(node.node).element;
}

// project has to stay declared above context: members are initialised in that order, and context
// is tied to this project's id counter.
struct Board {
    Project project = new_project();
    SnippetContext context{.font = "Clean", .project = project};
};

// At size 40 the longest line kept has 16 characters ("seven eight nine"); "ten eleven twelve"
// would have 17, so it breaks before the last word. Tall and Square leave the text untouched,
// carriage returns included.
TEST(NewTextItem, WrapsEachLineBySizeInWideOnly) {
    const std::string text = "one two three four five six seven eight nine ten eleven twelve";
    struct Case {
        Shape shape;
        float size;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {Shape::Wide, 84.0f, text,
         "one two three four five six\nseven eight nine ten eleven\ntwelve"},
        {Shape::Wide, 60.0f, text,
         "one two three four five six seven\neight nine ten eleven twelve"},
        {Shape::Wide, 40.0f, text,
         "one two three\nfour five six\nseven eight nine\nten eleven\ntwelve"},
        // Lines wrap on their own; blank lines stay, a final line feed and carriage returns go.
        {Shape::Wide, 40.0f, "alpha beta gamma delta\r\n\r\nend\r\n",
         "alpha beta gamma\ndelta\n\nend"},
        {Shape::Tall, 40.0f, text, text},
        {Shape::Square, 84.0f, "a\r\nb\n", "a\r\nb\n"},
    };
    for (const Case& c : cases) {
        Board board;
        board.project.shape = c.shape;
        const Element item = item_of(new_text_item(board.context, c.text, c.size, Reveal::Fade));
        const Text& shown = std::get<Text>(item.kind);
        EXPECT_EQ(shown.text, c.expected) << c.size;
        EXPECT_EQ(shown.size, c.size);
        EXPECT_EQ(shown.font, "Clean");
        EXPECT_EQ(item.reveal, Reveal::Fade);
        EXPECT_EQ(item.pos, Vec2{});
    }
}

TEST(NewTextItem, TimesFollowTheWordCount) {
    struct Case {
        int words;
        float draw_secs;
        float pause_secs;
    };
    // draw_secs rises from 0.8 to a ceiling of 3.0, and pause_secs from 0.3 to 1.4. A huge count
    // gives the same times as 20 words.
    const Case cases[] = {{0, 0.8f, 0.3f},  {1, 0.8f, 0.3f},  {10, 2.8f, 0.3f},
                          {14, 3.0f, 1.0f}, {20, 3.0f, 1.4f}, {100'000, 3.0f, 1.4f}};
    for (const Case& c : cases) {
        std::string text;
        // Words 0 and 3 end in a line feed, 1 and 2 in a space, so counting just one separator
        // would give wrong times.
        for (int i = 0; i < c.words; ++i)
            text += i % 3 == 0 ? "word\n" : "word ";
        Board board;
        const Element item = item_of(new_text_item(board.context, text, 56.0f, Reveal::Fade));
        EXPECT_NEAR(item.draw_secs, c.draw_secs, 1e-5) << c.words;
        EXPECT_NEAR(item.pause_secs, c.pause_secs, 1e-5) << c.words;
    }
}

TEST(NewItems, TakeTheProjectsNextIds) {
    Board board;
    board.project.next_id = 7;
    // One counter serves all three helpers, whether they get the context or the project.
    EXPECT_EQ(item_of(new_text_item(board.context, "a", 42.0f, Reveal::Cascade)).id, 7u);
    EXPECT_EQ(item_of(new_drawing_item(board.project, "Sun", 1.0f)).id, 8u);
    EXPECT_EQ(item_of(new_card_item(board.context, "stat", {})).id, 9u);
    EXPECT_EQ(board.project.next_id, 10u);
    EXPECT_TRUE(board.project.elements.empty());
}

TEST(NewDrawingItem, StoresTheNameUncheckedWithItsScaleAndTimes) {
    Board board;
    const Element item = item_of(new_drawing_item(board.project, "No such drawing", 1.2f));
    EXPECT_EQ(std::get<Drawing>(item.kind).name, "No such drawing");
    EXPECT_EQ(item.scale, 1.2f);
    EXPECT_EQ(item.draw_secs, 1.8f);
    EXPECT_EQ(item.pause_secs, 0.3f);
    EXPECT_EQ(item.reveal, Reveal::Draw);
}

TEST(NewCardItem, HoldsExactlyTheGivenFields) {
    Board board;
    const Element item = item_of(new_card_item(
        board.context, "Stat", {{"value", "42%"}, {"label", ""}, {"note", "a"}, {"note", "b"}}));
    const Web& web = std::get<Web>(item.kind);
    EXPECT_EQ(web.card.template_key, "stat");
    EXPECT_TRUE(web.card.animate);
    EXPECT_EQ(web.card.font, "Clean");
    // note was given twice and the later "b" wins; plain std::map insertion would have kept "a".
    const std::map<std::string, std::string> fields{{"label", ""}, {"note", "b"}, {"value", "42%"}};
    EXPECT_EQ(web.card.fields, fields);
    EXPECT_EQ(web.w, 900.0f);
    EXPECT_NEAR(web.h, 495.0f, 1e-3);
    EXPECT_EQ(web.frames, -1.0f);
    EXPECT_EQ(web.fps, 25.0f);
    EXPECT_EQ(item.draw_secs, 3.0f);
    EXPECT_EQ(item.reveal, Reveal::Instant);
    EXPECT_EQ(item.pause_secs, 1.2f);
}

// An unknown key is kept as given, and the card is 1000 by 550, the same 0.55 ratio as the stat
// card's 900 by 495.
TEST(NewCardItem, AWordNamingNoKindStillMakesACard) {
    Board board;
    const Element item = item_of(new_card_item(board.context, "sparkles", {{"x", "1"}}));
    const Web& web = std::get<Web>(item.kind);
    EXPECT_EQ(web.card.template_key, "sparkles");
    EXPECT_TRUE(web.card.animate);
    EXPECT_EQ(web.card.fields, (std::map<std::string, std::string>{{"x", "1"}}));
    EXPECT_EQ(web.w, 1000.0f);
    EXPECT_NEAR(web.h, 550.0f, 1e-3);
}

// The arguments come as heading, line, drawing, but the column stacks heading, drawing, line, and
// the ids rise in that stacking order.
TEST(PictureColumn, CentresHeadingDrawingAndLine) {
    Board board;
    const LayoutNode node = picture_column(board.context, "Before", "Broke by Friday", "Coin");
    const auto& column = std::get<LayoutNode::Column>(node.node);
    EXPECT_FALSE(column.left);
    ASSERT_EQ(column.children.size(), 3u);
    const Element& heading = item_of(column.children[0]);
    const Element& drawing = item_of(column.children[1]);
    const Element& line = item_of(column.children[2]);
    EXPECT_EQ(std::get<Text>(heading.kind), (Text{"Before", 42.0f, "Clean"}));
    EXPECT_EQ(heading.reveal, Reveal::Cascade);
    EXPECT_EQ(std::get<Drawing>(drawing.kind).name, "Coin");
    EXPECT_EQ(drawing.scale, 1.2f);
    EXPECT_EQ(std::get<Text>(line.kind), (Text{"Broke by Friday", 56.0f, "Clean"}));
    EXPECT_EQ(line.reveal, Reveal::WordByWord);
    EXPECT_LT(heading.id, drawing.id);
    EXPECT_LT(drawing.id, line.id);
}

}  // namespace
}  // namespace tav
