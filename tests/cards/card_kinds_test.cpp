/*
 * Checks the catalogue of card kinds and the three ways into it. card_kind turns a typed word into
 * an entry of CARD_KINDS, new_card uses such a word to make a card filled with defaults, and
 * stored_card_kind finds the kind of a card that already exists. The first two refuse a word they
 * don't know, while the last falls back to html, so an existing card has a kind whatever its
 * template says. The other tests fix the order, texts and default values of the entries.
 */
#include "cards/card_kinds.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

// Case and surrounding blanks don't matter, and a single space, hyphen or underscore between
// words, or none, reads the same: "Lower Third", "lower-third" and "lowerthird" meet at
// lower_third. A doubled underscore does not. Matching is on whole words or aliases, so "charts"
// is not chart, and a title is no sure alias, as "Your own HTML" shows.
TEST(CardKinds, ResolveWordsAndAliases) {
    const struct {
        const char* word;
        const char* key;  // null: no kind
    } cases[] = {
        {"chart", "chart"},
        {"Lower Third", "lower_third"},
        {"lower-third", "lower_third"},
        {"lower third", "lower_third"},
        {"lowerthird", "lower_third"},
        {"name title", "lower_third"},
        {"Name-Title", "lower_third"},
        {"custom HTML", "html"},
        {"custom", "html"},
        {"Counter", "stat"},
        {" big number ", "stat"},
        {"Big-Number", "stat"},
        {"number", "stat"},
        {"OUTRO", "end_card"},
        {"endcard", "end_card"},
        {"End card", "end_card"},
        {"math", "equation"},
        {"list", "checklist"},
        {"process", "steps"},
        {"\tTimeline\n", "timeline"},
        {"charts", nullptr},
        {"bar", nullptr},
        {"quotes", nullptr},
        {"Your own HTML", nullptr},
        {"lower__third", nullptr},
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const auto& c : cases) {
        const CardKind* kind = card_kind(c.word);
        if (!c.key) {
            EXPECT_EQ(kind, nullptr) << c.word;
            EXPECT_FALSE(new_card(c.word)) << c.word;
            // Skips the checks below, which would dereference the null kind.
            continue;
        }
        // Must be an ASSERT: going on with a null kind would crash the run instead of failing this
        // test.
        ASSERT_NE(kind, nullptr) << c.word;
        EXPECT_EQ(kind->key, c.key) << c.word;
    }
}

TEST(CardKinds, CatalogueOrderAndShape) {
    const char* keys[] = {"chart",    "stat",      "table", "compare", "steps",
                          "timeline", "checklist", "quote", "code",    "lower_third",
                          "end_card", "equation",  "html"};
    // The loop indexes keys by the catalogue's size, so a difference in length has to stop the
    // test before it reads past the array.
    ASSERT_EQ(CARD_KINDS.size(), std::size(keys));
    for (std::size_t i = 0; i < CARD_KINDS.size(); ++i) {
        const CardKind& kind = CARD_KINDS[i];
        EXPECT_EQ(kind.key, keys[i]);
        // Comparing addresses demands the very entry and not an equal one, so two entries sharing
        // a key, or an alias that hides a later key, would fail here.
        EXPECT_EQ(card_kind(kind.key), &kind);
        EXPECT_FALSE(kind.fields.empty()) << kind.key;
        EXPECT_GT(kind.width, 0.0f) << kind.key;
        for (const CardField& field : kind.fields) {
            // Holds in both directions: a choice field must offer something to choose, and any
            // other input must carry no choices.
            EXPECT_EQ(field.input.kind == FieldInput::Kind::Choice, !field.input.choices.empty())
                << kind.key << "." << field.key;
            // Line breaks in default texts are bare newlines.
            EXPECT_FALSE(field.default_value.contains('\r')) << kind.key << "." << field.key;
        }
    }
}

// Icons are compared byte for byte in UTF-8, so even an added variation selector would count as a
// change. The fields further down are reached by index, which makes their position within a kind
// part of what is fixed here.
TEST(CardKinds, ExactTexts) {
    const struct {
        const char* key;
        const char* title;
        const char* icon;
        float width;
    } cases[] = {
        {"chart", "Chart", "\xF0\x9F\x93\x8A", 1100.0f},
        {"stat", "Big number", "\xF0\x9F\x94\xA2", 900.0f},
        {"compare", "Compare", "\xE2\x9A\x96", 1200.0f},
        {"timeline", "Timeline", "\xF0\x9F\x95\x98", 1400.0f},
        {"lower_third", "Name title", "\xF0\x9F\x8F\xB7", 900.0f},
        {"equation", "Equation", "\xE2\x88\x91", 1000.0f},
        {"html", "Your own HTML", "\xF0\x9F\x8C\x90", 1000.0f},
    };
    for (const auto& c : cases) {
        const CardKind* kind = card_kind(c.key);
        ASSERT_NE(kind, nullptr) << c.key;
        EXPECT_EQ(kind->title, c.title);
        EXPECT_EQ(kind->icon, c.icon) << c.key;
        EXPECT_EQ(kind->width, c.width) << c.key;
    }
    EXPECT_EQ(card_kind("equation")->about,
              "Maths typed the usual way (x^2, \\frac{a}{b}, \\sqrt{x}, \\pi) and set like a "
              "textbook.");
    EXPECT_EQ(card_kind("equation")->fields[0].hint, "e.g. 6CO_2 + 6H_2O \\to C_6H_{12}O_6 + 6O_2");
    EXPECT_EQ(card_kind("steps")->fields[1].default_value,
              "Roots take in water\nLeaves catch sunlight\nCO\xE2\x82\x82 enters the leaf\n"
              "Sugar and oxygen are made");
    EXPECT_EQ(card_kind("code")->fields[1].default_value,
              "def greet(name):\n    # Say hello\n    return f\"Hello, {name}!\"\n\n"
              "print(greet(\"world\"))");

    const CardField& style = card_kind("chart")->fields[2];
    EXPECT_EQ(style.key, "style");
    // Copied into a vector so that one comparison covers the values, their order and their number.
    const std::vector<std::string_view> choices(style.input.choices.begin(),
                                                style.input.choices.end());
    EXPECT_EQ(choices,
              (std::vector<std::string_view>{"auto", "bars", "columns", "line", "donut", "pie"}));
}

// A field whose default is empty gets no entry at all, so code that reads a new card must cope
// with absent keys. The stat card compares equal with just value and label, and aliases such as
// "Outro" are stored as the kind's key, not as the word typed.
TEST(CardKinds, NewCardsHoldTheNonEmptyDefaults) {
    const auto stat = new_card("Big number");
    ASSERT_TRUE(stat);
    EXPECT_EQ(
        *stat,
        (Card{.template_key = "stat",
              .fields = {{"value", "87%"}, {"label", "of a leaf's light is caught by chlorophyll"}},
              .animate = true,
              .font = ""}));

    const auto code = new_card("code");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->fields.size(), 2u);
    // Checks that the key itself is absent; an entry with an empty value would fail.
    EXPECT_FALSE(code->fields.contains("language"));
    EXPECT_EQ(code->fields.at("title"), "hello.py");

    const auto outro = new_card(" Outro ");
    ASSERT_TRUE(outro);
    EXPECT_EQ(outro->template_key, "end_card");
    EXPECT_EQ(outro->fields.size(), 3u);
    EXPECT_TRUE(card_kind("lower_third")->fields[0].default_value.starts_with("Dr."));
}

// The template is read with the same tolerance as a typed word, so "Lower Third" still finds
// lower_third. Only what matches nothing, the empty string included, becomes html, where new_card
// would give no card.
TEST(CardKinds, StoredCardsOfNoKindCountAsHtml) {
    const struct {
        const char* template_key;
        const char* kind;
    } cases[] = {
        {"carousel", "html"},
        {"", "html"},
        {"chart", "chart"},
        {"Lower Third", "lower_third"},
    };
    for (const auto& c : cases) {
        Card card;
        card.template_key = c.template_key;
        EXPECT_EQ(stored_card_kind(card).key, c.kind) << c.template_key;
    }
}

}  // namespace
}  // namespace tav
