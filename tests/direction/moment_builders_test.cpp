/*
 * Builds the item tree of each snippet directly, before any placing on a board, and checks which
 * items come out, what they show and which of them speaks which words. A small fixture pairs a
 * fresh project with the context that the builders need; the tree is then flattened into play
 * order, and the tests address items by index in that order. A field that is not given takes its
 * default, while a field given as blank drops its part from both picture and voice. Many tests
 * rest on that difference, and some run through the whole snippet table, so a new snippet is
 * covered by them at once.
 */
#include "direction/moment_builders.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "direction/snippet_table.h"
#include "tests/direction/tree_items.h"

namespace tav {
namespace {

using testing::tree_items;
using Values = std::map<std::string, std::string>;

// The project must be declared before the context, because members are initialised in that order
// and the context is built from the project. Items added to the project later must be visible to a
// builder, as the takeaway test needs. Use a new Moment per build when ids matter, since they
// continue from the project's counter.
struct Moment {
    Project project = new_project();
    SnippetContext context{.font = "Clean", .project = project};

    LayoutNode build(std::string_view key, const Values& values) {
        // The lookup is dereferenced without a check, so the key must be in the table.
        const Snippet& snippet = *find_snippet(key);
        // The snippet's own field list goes along with the given values, which is how a missing
        // key can fall back to its default while a blank one stays blank.
        return snippet.build(context, FieldValues{values, snippet.fields});
    }
};

// The moment's voice line: its items' narrations in play order, joined by spaces.
std::string summary(std::string_view key, const Values& values) {
    // A fresh project each time keeps the line free of influence from earlier items.
    Moment moment;
    std::string line;
    for (const Element& item : tree_items(moment.build(key, values))) {
        // Silent items such as pictures and arrows are skipped before the space is added, so they
        // leave no double spaces.
        if (!item.narration) continue;
        if (!line.empty()) line += ' ';
        line += item.narration->text;
    }
    return line;
}

// Throws if the item is not a text, which fails the test instead of reading the wrong kind.
std::string text_of(const Element& element) {
    return std::get<Text>(element.kind).text;
}

// Works for rows and columns; a tree that is a single item makes std::get throw. The reference
// points into the node, so the node must outlive it.
const std::vector<LayoutNode>& children(const LayoutNode& node) {
    if (const auto* row = std::get_if<LayoutNode::Row>(&node.node)) return row->children;
    return std::get<LayoutNode::Column>(node.node).children;
}

// With nothing filled in, each snippet in the table must still give items and something to say.
TEST(MomentBuilders, EveryMomentBuildsItemsWithFreshIdsFromDefaults) {
    for (const Snippet& snippet : SNIPPETS) {
        Moment moment;
        const auto items = tree_items(moment.build(snippet.key, {}));
        ASSERT_FALSE(items.empty()) << snippet.key;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Ids run 1, 2, 3 in play order because a new project starts counting at 1. A builder
            // that creates items in another order than they play, or throws one away, would break
            // the sequence.
            EXPECT_EQ(items[i].id, i + 1) << snippet.key;
            // Builders leave positions at the origin; placing is a later step.
            EXPECT_EQ(items[i].pos, (Vec2{0.0f, 0.0f})) << snippet.key;
        }
        EXPECT_FALSE(summary(snippet.key, {}).empty()) << snippet.key;
    }
}

TEST(MomentBuilders, VoiceLines) {
    struct Case {
        std::string key;
        Values values;
        std::string expected;
    };
    // Closing dots are cut from a field and one full stop is put back, so "is tired..." ends as
    // "is tired." Ordinals stop at Fifth, and later lines start with "Next:". A blank line between
    // steps takes no number, but a point made of dots alone does: "...\nb" is spoken as "Second:
    // b." Markup such as ** is not spoken, and a value under a key that the snippet lacks is
    // ignored. A percentage gets "of" before "adults have no savings" but not before "more sales"
    // or "faster".
    const Case cases[] = {
        {"hook_question", {}, "Why do leaves change colour in autumn?"},
        {"points",
         {{"heading", "Tips"}, {"points", "a\nb\nc\nd\ne\nf\ng"}},
         "Tips. First: a. Second: b. Third: c. Fourth: d. Fifth: e. Next: f. Next: g."},
        {"points",
         {{"heading", " "}, {"points", "Pay yourself first."}},
         "First: pay yourself first."},
        {"points",
         {},
         "Three habits. First: pay yourself first. Second: automate a small transfer. "
         "Third: review spending every Sunday."},
        {"flow", {{"stages", "a\nb\nc\nd\ne\nf"}}, "a, then b, then c, then d, then e, then f."},
        {"big_number", {{"like", ""}}, "1 in 3 adults have no emergency savings."},
        {"big_number",
         {{"like", "a full bus..."}, {"label", "ride the bus."}},
         "1 in 3 ride the bus. That's like a full bus."},
        {"myth_fact",
         {{"myth", "Gold is safe"}, {"why", " "}, {"fact", "It swings."}},
         "You've probably heard that gold is safe. It's a myth. The truth: it swings."},
        {"myth_fact",
         {{"myth", "A"}, {"why", "It was once true."}, {"fact", "B"}},
         "You've probably heard that A. It's a myth. It was once true. The truth: B."},
        {"definition",
         {{"term", "NASA"}, {"meaning", "The space agency."}},
         "NASA is the space agency."},
        {"quote",
         {{"quote", "Start **today**"}, {"author", "the coach"}},
         "the coach said: Start today"},
        {"recap",
         {{"title", "Remember"}, {"items", "Save first\nAutomate it"}},
         "Remember: save first, automate it."},
        {"before_after", {}, "Before: hours of manual edits. After: one click, done."},
        {"mistake",
         {},
         "Stop saving whatever is left at the end of the month. Instead, save first, the day you "
         "get paid."},
        {"character", {{"problem", "is tired..."}}, "Meet Sam. Sam is tired."},
        {"steps",
         {{"title", "Go"}, {"steps", "Open it\n\nUse it"}},
         "Go. First: open it. Second: use it."},
        {"compare", {}, "Renting or buying?"},
        {"call_to_action", {{"headline", "Subscribe"}, {"foreign", "x"}}, "Subscribe"},
        // A part whose words were given empty is left out of the line.
        {"big_number", {{"value", "87%"}, {"label", ""}, {"like", ""}}, "87%."},
        {"big_number",
         {{"value", ""}, {"label", ""}},
         "That's like every third person you pass "
         "on the street."},
        {"definition", {{"term", ""}}, "How plants turn light into food."},
        {"definition", {{"meaning", " "}}, "Photosynthesis."},
        {"flow", {{"stages", ""}}, ""},
        {"compare", {{"right_title", ""}}, ""},
        {"quote",
         {{"author", ""}},
         "Do not save what is left after spending; spend what is left after saving."},
        {"quote", {{"quote", ""}}, ""},
        {"character", {{"problem", ""}}, "Meet Sam."},
        {"mistake", {{"mistake", ""}}, "Instead, save first, the day you get paid."},
        {"myth_fact",
         {{"myth", ""}, {"why", ""}},
         "The truth: you can start with the price of a coffee."},
        {"recap", {{"title", ""}}, "Save first, automate it, check in weekly."},
        {"recap", {{"items", ""}}, "Remember."},
        {"steps",
         {{"title", ""}},
         "First: open a savings account. Second: set a transfer for payday. Third: forget about "
         "it."},
        {"before_after", {{"before_title", ""}, {"after", ""}}, "Hours of manual edits."},
        {"points", {{"points", "...\nb"}}, "Three habits. Second: b."},
        // A field inside a sentence keeps sentence case; names, acronyms and "I" keep theirs.
        {"character",
         {{"name", "The corner shop"}, {"problem", "Had great bread."}},
         "Meet the corner shop. The corner shop had great bread."},
        {"character", {{"name", "Sam"}, {"problem", "Is tired"}}, "Meet Sam. Sam is tired."},
        {"flow",
         {{"stages", "Sunlight enters the air.\nThe whole sky glows blue\nI see it\nNASA looks"}},
         "Sunlight enters the air, then the whole sky glows blue, then I see it, then NASA "
         "looks."},
        {"big_number",
         {{"value", "87%"}, {"label", "Adults have no savings."}, {"like", ""}},
         "87% of adults have no savings."},
        {"big_number",
         {{"value", "30%"}, {"label", "more sales"}, {"like", ""}},
         "30% more sales."},
        {"big_number", {{"value", "20%"}, {"label", "faster"}, {"like", ""}}, "20% faster."},
        {"big_number",
         {{"label", "ride the bus"}, {"like", "Every bus you see."}},
         "1 in 3 ride the bus. That's like every bus you see."},
    };
    // Many cases share a key, so a failure is best told apart by the expected line in the message.
    for (const Case& c : cases)
        EXPECT_EQ(summary(c.key, c.values), c.expected) << c.key;
}

// Each sentence or list step is said by the item that shows its words, however many words the
// parts share.
TEST(MomentBuilders, EachLineGoesWithTheItemShowingItsWords) {
    struct Case {
        std::string key;
        Values values;
        std::map<std::size_t, std::string> said;  // narration by item index
    };
    // Indices count silent items too. In before_after each side is a title, a face and its words,
    // with an arrow between the sides, so the words are at 2 and 6; without the first title they
    // move up to 1. In flow a stage is a picture and its words, followed by an arrow, giving 1, 4,
    // 7 and 10. Words shared between parts, like "bats" in all three myth fields, must not pull a
    // sentence to the wrong item.
    const Case cases[] = {
        {"myth_fact",
         {{"myth", "Bats cannot see"},
          {"why", "Most bats see well"},
          {"fact", "Bats are not blind"}},
         {{1, "You've probably heard that bats cannot see. It's a myth."},
          {3, "Most bats see well."},
          {5, "The truth: bats are not blind."}}},
        {"before_after",
         {{"before", "Out of breath after a mile"}, {"after", "Running a mile before breakfast"}},
         {{2, "Before: out of breath after a mile."},
          {6, "After: running a mile before breakfast."}}},
        {"before_after", {{"before_title", ""}, {"after", ""}}, {{1, "Hours of manual edits."}}},
        {"points",
         {{"heading", "Tips"}, {"points", "a\nb\nc\nd\ne\nf\ng"}},
         {{0, "Tips."},
          {2, "First: a."},
          {4, "Second: b."},
          {6, "Third: c."},
          {8, "Fourth: d."},
          {10, "Fifth: e. Next: f. Next: g."}}},  // the lines not drawn go with the last one
        {"flow",
         {{"stages", "a\nb\nc\nd\ne\nf"}},
         {{1, "a,"}, {4, "then b,"}, {7, "then c,"}, {10, "then d, then e, then f."}}},
        {"big_number",
         {{"like", "a full bus"}},
         {{0, "1 in 3 adults have no emergency savings."}, {1, "That's like a full bus."}}},
        {"definition", {}, {{0, "Photosynthesis is how plants turn light into food."}}},
        {"definition", {{"term", ""}}, {{0, "How plants turn light into food."}}},
        {"character",
         {{"name", "Sam"}, {"problem", "Sam's savings"}},
         {{0, "Meet Sam."}, {1, "Sam's savings."}}},
        {"mistake",
         {},
         {{1, "Stop saving whatever is left at the end of the month."},
          {2, "Instead, save first, the day you get paid."}}},
        {"turning_point", {}, {{1, "Then she started saving on payday"}}},
        {"takeaway", {}, {{1, "Pay yourself first."}}},
        {"hook_question", {}, {{0, "Why do leaves change colour in autumn?"}}},
        {"quote", {{"quote", " "}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Moment moment;
        const auto items = tree_items(moment.build(c.key, c.values));
        std::map<std::size_t, std::string> said;
        // Silent items get no entry, so the comparison also proves that no other item speaks.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].narration) said[i] = items[i].narration->text;
        EXPECT_EQ(said, c.said);
    }
}

TEST(MomentBuilders, PointsDrawsAtMostFiveNumberedRowsUnderAnOptionalHeading) {
    Moment moment;
    const LayoutNode tree = moment.build("points", {{"points", "a\nb\nc\nd\ne\nf\ng"}});
    const auto& rows = children(tree);
    // Seven lines are given, but the column holds the heading and five rows; the sixth and seventh
    // are spoken and not drawn.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(text_of(std::get<LayoutNode::Item>(rows[0].node).element), "Three habits");
    EXPECT_TRUE(std::get<LayoutNode::Column>(tree.node).left);
    // A row is a mark that pops in, then its numbered text. For k = 1 the expected text is "1. a",
    // for k = 5 it is "5. e".
    for (std::size_t k = 1; k <= 5; ++k) {
        const auto items = tree_items(rows[k]);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].reveal, Reveal::Pop);
        EXPECT_EQ(text_of(items[1]), std::to_string(k) + ". " + std::string(1, char('a' + k - 1)));
    }

    Moment blank;
    const auto items = tree_items(blank.build("points", {{"heading", ""}, {"points", "a"}}));
    // Without the heading just the mark and the text remain, and numbering still starts at 1.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(text_of(items[1]), "1. a");
}

TEST(MomentBuilders, FlowDrawsFourStagesJoinedByThreeArrows) {
    Moment moment;
    const LayoutNode tree = moment.build("flow", {{"stages", "a\nb\nc\nd\ne\nf"}});
    const auto& parts = children(tree);
    // Four stages and three arrows between them make 7 parts, with stages at even places and
    // arrows at odd ones. Stages five and six are left to the voice.
    ASSERT_EQ(parts.size(), 7u);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i % 2 == 0) {
            EXPECT_TRUE(std::holds_alternative<LayoutNode::Column>(parts[i].node));
        } else {
            const Element& arrow = std::get<LayoutNode::Item>(parts[i].node).element;
            EXPECT_EQ(std::get<Drawing>(arrow.kind).name, "Arrow");
            EXPECT_EQ(arrow.reveal, Reveal::FromLeft);
            EXPECT_EQ(arrow.fill, (Rgb{90, 160, 230}));
        }
    }
}

// Dropping a part can change the shape of the tree, not just its length, so code that walks the
// result must not expect a row or column.
TEST(MomentBuilders, OptionalPartsDropOutWhenBlank) {
    Moment bare;
    const LayoutNode stat = bare.build("big_number", {{"like", ""}});
    // With the comparison gone the card is the whole tree, a bare item. The check comes first
    // because std::get below throws on any other node.
    ASSERT_TRUE(std::holds_alternative<LayoutNode::Item>(stat.node));
    const Element& card = std::get<LayoutNode::Item>(stat.node).element;
    EXPECT_FLOAT_EQ(card.draw_secs, 2.4f);
    const Card& fields = std::get<Web>(card.kind).card;
    // The card's note is present but empty; at() would throw if the key were missing.
    EXPECT_EQ(fields.fields.at("note"), "");
    EXPECT_EQ(fields.fields.at("value"), "1 in 3");

    Moment liked;
    const auto items = tree_items(liked.build("big_number", {{"like", "a full bus..."}}));
    ASSERT_EQ(items.size(), 2u);
    // The dots at the end of the field are cut before the sentence gets its own full stop.
    EXPECT_EQ(text_of(items[1]), "That's like a full bus.");
    EXPECT_EQ(items[1].emphasis, Emphasis::Underline);

    Moment myth;
    // A reason of just a space counts as blank, so its row goes and two are left instead of three.
    EXPECT_EQ(children(myth.build("myth_fact", {{"why", " "}})).size(), 2u);
    Moment with_why;
    EXPECT_EQ(children(with_why.build("myth_fact", {})).size(), 3u);
}

// The same case rules hold for drawn text as for the voice: "The" is lowered inside a sentence,
// while the name "Sam" keeps its capital.
TEST(MomentBuilders, FieldsInsideSentencesOnScreenKeepSentenceCase) {
    const struct {
        const char* key;
        Values values;
        std::string text;  // the first text item's
    } cases[] = {
        {"character", {{"name", "The corner shop"}}, "Meet the corner shop."},
        {"character", {{"name", "Sam"}}, "Meet Sam."},
        {"big_number",
         {{"value", ""}, {"label", ""}, {"like", "Every third person"}},
         "That's like every third person."},
    };
    for (const auto& c : cases) {
        Moment moment;
        const auto items = tree_items(moment.build(c.key, c.values));
        // Searches by kind instead of using a fixed index, since blank fields change which items
        // are built and where the first text falls.
        const auto text = std::ranges::find_if(
            items, [](const Element& item) { return std::holds_alternative<Text>(item.kind); });
        // Stops the test before the iterator is dereferenced below when there is no text item.
        ASSERT_NE(text, items.end()) << c.key;
        EXPECT_EQ(text_of(*text), c.text) << c.key;
    }
}

// A moment whose words are all left out adds no item: no blank card, no lone picture.
TEST(MomentBuilders, AMomentWithoutWordsBuildsNoItem) {
    for (const Snippet& snippet : SNIPPETS) {
        // Blanks are written for each field in the snippet's list; leaving the fields out would
        // bring back the defaults.
        Values blank;
        for (const CardField& field : snippet.fields)
            blank[std::string(field.key)] = "";
        Moment moment;
        EXPECT_TRUE(tree_items(moment.build(snippet.key, blank)).empty()) << snippet.key;
    }
    // A title alone does not keep a side alive: "after" is blank, so its title, its face and the
    // arrow all go, although the title was given.
    Moment before_only;
    const auto items =
        tree_items(before_only.build("before_after", {{"after", ""}, {"after_title", "After"}}));
    ASSERT_EQ(items.size(), 3u) << "the before side alone, without an arrow";
    EXPECT_EQ(std::get<Drawing>(items[1].kind).name, "Sad face");
}

// Any one field given empty leaves its part out: no blank text is drawn and the voice line never
// keeps the punctuation around the missing words.
TEST(MomentBuilders, AnyFieldGivenEmptyLeavesNoGapInItemsOrVoice) {
    for (const Snippet& snippet : SNIPPETS) {
        for (const CardField& field : snippet.fields) {
            SCOPED_TRACE(std::string(snippet.key) + " without " + std::string(field.key));
            // One field is blank and the others keep their defaults, so a failure points to the
            // field named in the trace.
            const Values values{{std::string(field.key), ""}};
            Moment moment;
            for (const Element& item : tree_items(moment.build(snippet.key, values))) {
                if (const Text* text = std::get_if<Text>(&item.kind)) {
                    EXPECT_FALSE(text->text.empty());
                    // A lead-in whose words are missing would end like this, for example "The
                    // truth: ".
                    EXPECT_FALSE(text->text.ends_with(": ")) << text->text;
                }
            }
            const std::string line = summary(snippet.key, values);
            // Some fields carry the entire line, such as the stages of flow or the words of a
            // quote, so silence is a valid result here.
            if (line.empty()) continue;
            // A line that opens with punctuation would mean that its first part vanished and left
            // its separator behind. The cast is needed because std::isalnum is undefined for
            // negative char values.
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(line.front())) ||
                        line.front() == '\'')
                << line;
            // These pairs appear when an empty field sits between fixed words: "The truth: "
            // followed by a full stop would show up as ": .".
            for (const std::string_view gap : {" .", " ?", " ,", ": .", ": :", "  ", ". .", ". :"})
                EXPECT_EQ(line.find(gap), std::string::npos) << line;
            EXPECT_FALSE(line.ends_with(' ')) << line;
        }
    }
}

TEST(MomentBuilders, HeadlineEmphasis) {
    struct Case {
        std::string key;
        std::size_t index;  // of the headline among the items
        Emphasis emphasis;
    };
    // The takeaway headline is at 1 because a picture is drawn before it. Character is listed to
    // show that a headline can go without emphasis and still have the shared size of 84.
    const Case cases[] = {
        {"hook_question", 0, Emphasis::Underline}, {"promise", 0, Emphasis::Underline},
        {"points", 0, Emphasis::Underline},        {"takeaway", 1, Emphasis::Circle},
        {"definition", 0, Emphasis::Highlight},    {"character", 0, Emphasis::None},
    };
    for (const Case& c : cases) {
        Moment moment;
        const auto items = tree_items(moment.build(c.key, {}));
        EXPECT_EQ(items[c.index].emphasis, c.emphasis) << c.key;
        EXPECT_FLOAT_EQ(std::get<Text>(items[c.index].kind).size, 84.0f) << c.key;
    }
}

// Compares the full field map, so a field added to or missing from the card fails here. The
// headline falls back to its default, the blank subline is kept as an empty value, and the
// snippet's "button" reaches the card under the name "action".
TEST(MomentBuilders, CardMomentsGetTheirWholeValues) {
    Moment moment;
    const auto items =
        tree_items(moment.build("call_to_action", {{"button", "Go"}, {"subline", ""}}));
    ASSERT_EQ(items.size(), 1u);
    const Card& card = std::get<Web>(items[0].kind).card;
    EXPECT_EQ(card.template_key, "end_card");
    EXPECT_EQ(
        card.fields,
        (std::map<std::string, std::string>{
            {"headline", "Follow for one money tip a day"}, {"subline", ""}, {"action", "Go"}}));

    Moment chart;
    const auto chart_items = tree_items(chart.build("chart", {}));
    const Card& drawn = std::get<Web>(chart_items[0].kind).card;
    // With nothing given the chart gets its defaults, a style of "auto" and one "name, value" pair
    // per line.
    EXPECT_EQ(drawn.fields.at("style"), "auto");
    EXPECT_EQ(drawn.fields.at("data"), "Growth, 45%\nRespiration, 30%\nRepair, 15%\nStorage, 10%");
}

TEST(MomentBuilders, TakeawayGlidesOnlyFromAnEchoingEarlierItem) {
    struct Case {
        std::vector<std::string> earlier;
        Reveal expected;
    };
    // The takeaway's default words are "Pay yourself first." Sharing the single word "first" is
    // not enough for a glide, so it is typed instead. Case does not matter, and neither does an
    // unrelated item standing before the match.
    const Case cases[] = {
        {{"Pay yourself first, then spend"}, Reveal::Glide},
        {{"Do this first"}, Reveal::Typewriter},
        {{}, Reveal::Typewriter},
        {{"unrelated", "pay YOURSELF first"}, Reveal::Glide},
    };
    for (const Case& c : cases) {
        Moment moment;
        // Added before the build, because the builder looks for an echo among the items already in
        // the project.
        for (const std::string& text : c.earlier)
            moment.project.elements.push_back(new_element(
                moment.project, Text{.text = text, .size = 56.0f, .font = "Clean"}, {}));
        const auto items = tree_items(moment.build("takeaway", {}));
        // Item 0 is the picture; the takeaway's words are item 1.
        EXPECT_EQ(items[1].reveal, c.expected) << c.earlier.size();
    }
}

// Lines of nothing but white space count as no lines, so neither pictures nor arrows remain.
TEST(MomentBuilders, EmptyListsBuildNoItems) {
    Moment points;
    EXPECT_TRUE(tree_items(points.build("points", {{"heading", ""}, {"points", " \n"}})).empty());
    Moment flow;
    EXPECT_TRUE(tree_items(flow.build("flow", {{"stages", ""}})).empty());
    // The counter still stands at its starting value, so a build that yields nothing uses up no
    // id. Inserting such a moment relies on this to leave the project unchanged.
    EXPECT_EQ(flow.project.next_id, 1u);
}

}  // namespace
}  // namespace tav
