/*
 * Checks how JSON arguments from a tool call become the field texts of templates and cards.
 * field_value_text turns one JSON value into text, and the expected texts of the later tables
 * follow its rules. template_fields builds a full set of texts from the rows, left_out_note
 * describes what that set leaves blank, and card_fields edits an existing card in place. Two small
 * row tables, one of examples and one of card defaults, feed these tests.
 */
#include "mcp/tools/fields.h"

#include <array>

#include <gtest/gtest.h>

#include "mcp/tools/json_values.h"

namespace tav {
namespace {

using nlohmann::json;

TEST(FieldValueText, Table) {
    struct Case {
        const char* value;
        const char* text;
    };
    // A top-level array or object gives one line per entry. Inside it, an array joins its cells
    // with " | " and an object its values with ", ". Objects come out in key order, as
    // nlohmann::json sorts them, so "label" precedes "value" and gives "Q1, 4". A null is an empty
    // cell but keeps its place: [null, "x"] becomes " | x".
    const Case cases[] = {
        {R"(null)", ""},
        {R"("plain")", "plain"},
        {R"(3)", "3"},
        {R"(2.5)", "2.5"},
        {R"(-4)", "-4"},
        {R"(true)", "true"},
        {R"(["a", "b"])", "a\nb"},
        {R"([["Q1", 4], ["Q2", 7]])", "Q1 | 4\nQ2 | 7"},
        {R"([{"value": 4, "label": "Q1"}])", "Q1, 4"},
        {R"({"Jan": 3, "Feb": 5})", "Feb, 5\nJan, 3"},
        {R"([])", ""},
        {R"({})", ""},
        {R"([null, 1, [null, "x"]])", "\n1\n | x"},
        {R"({"k": ["a", "b"]})", "k, a\nb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field_value_text(json::parse(c.value)), c.text) << c.value;
}

// A field row of the templates and direction tables: a key and an example.
struct ExampleRow {
    std::string_view key;
    std::string_view label;
    std::string_view example;
};

constexpr std::array<ExampleRow, 3> rows{{
    {"title", "Title", "Why sleep matters"},
    {"points", "Points", "Memory\nMood"},
    {"ending", "Ending", ""},
}};

TEST(TemplateFields, Table) {
    struct Case {
        const char* args;
        FieldTexts values;
    };
    const FieldTexts examples{
        {"title", "Why sleep matters"}, {"points", "Memory\nMood"}, {"ending", ""}};
    // A key may sit inside "fields" or beside it, and the one inside wins: "In" beats "Top". A
    // null or empty value still counts as given, so the other examples are dropped, while an
    // unknown key doesn't count and leaves them all. When "fields" is not an object it is skipped,
    // and the keys beside it are still read.
    const Case cases[] = {
        {R"({})", examples},
        {R"({"voice": true, "other": 1})", examples},
        {R"(null)", examples},
        {R"(["title"])", examples},
        // Once one field is given, the others are left out rather than taking their examples.
        {R"({"fields": {"title": "X"}})", {{"title", "X"}, {"points", ""}, {"ending", ""}}},
        {R"({"fields": {"title": null}})", {{"title", ""}, {"points", ""}, {"ending", ""}}},
        {R"({"fields": {"points": ""}})", {{"title", ""}, {"points", ""}, {"ending", ""}}},
        {R"({"title": "Top"})", {{"title", "Top"}, {"points", ""}, {"ending", ""}}},
        {R"({"fields": {"title": "In"}, "title": "Top"})",
         {{"title", "In"}, {"points", ""}, {"ending", ""}}},
        {R"({"fields": "title", "points": ["a", "b"]})",
         {{"title", ""}, {"points", "a\nb"}, {"ending", ""}}},
        {R"({"fields": {"unknown": "x"}})", examples},
    };
    for (const Case& c : cases)
        EXPECT_EQ(template_fields(json::parse(c.args), rows), c.values) << c.args;
    // With no rows there is nothing to fill, even though a title is given. The span's type is
    // spelled out because an empty range has no elements to show it.
    EXPECT_EQ(template_fields(json::parse(R"({"title": "x"})"), std::span<const ExampleRow>()),
              FieldTexts{});
}

// The note names the fields left out whose examples would have added a part, only once some
// field was given.
TEST(LeftOutNote, Table) {
    struct Case {
        const char* args;
        const char* note;
    };
    // Being given is what counts, not having text: an empty "points" is not named in its own note,
    // though "title" is. "Ending" is never named, even when title and points are the only fields
    // given. Unknown keys alone produce no note.
    const Case cases[] = {
        {R"({})", ""},
        {R"({"fields": {"unknown": "x"}})", ""},
        {R"({"fields": {"title": "X"}})",
         R"(Left out, as no value was given: "Points" (points). Give those fields to add them.)"},
        {R"({"points": ""})",
         R"(Left out, as no value was given: "Title" (title). Give those fields to add them.)"},
        {R"({"title": "X", "points": "a"})", ""},
        {R"({"ending": "Bye"})",
         R"(Left out, as no value was given: "Title" (title), "Points" (points). Give those )"
         R"(fields to add them.)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(left_out_note(json::parse(c.args), rows), c.note) << c.args;
}

constexpr std::array<std::string_view, 2> styles{"auto", "bars"};
const std::array<CardField, 3> card_rows{{
    {.input = {.kind = FieldInput::Kind::Line, .choices = {}},
     .key = "title",
     .label = "Title",
     .hint = "",
     .default_value = "Sales"},
    {.input = {.kind = FieldInput::Kind::Lines, .choices = {}},
     .key = "data",
     .label = "Data",
     .hint = "",
     .default_value = ""},
    {.input = {.kind = FieldInput::Kind::Choice, .choices = styles},
     .key = "style",
     .label = "Style",
     .hint = "",
     .default_value = "auto"},
}};

// Card kinds' rows name their example `default_value`.
TEST(TemplateFields, CardRowsGiveTheirDefaults) {
    EXPECT_EQ(template_fields(json::object(), card_rows),
              (FieldTexts{{"title", "Sales"}, {"data", ""}, {"style", "auto"}}));
}

TEST(CardFields, Table) {
    struct Case {
        const char* args;
        FieldTexts fields;
    };
    const FieldTexts start{{"title", "Old"}, {"note", "kept"}};
    // Here the key beside "fields" wins, the reverse of template_fields: "B" beats "A". Only keys
    // with a row are written, so "note" keeps its text even when the call passes one. Rows that
    // aren't given are not filled with defaults: "data" and "style" appear only in the cases that
    // pass them.
    const Case cases[] = {
        {R"({"fields": {"title": "A"}, "title": "B"})", {{"title", "B"}, {"note", "kept"}}},
        {R"({"fields": {"title": "A"}})", {{"title", "A"}, {"note", "kept"}}},
        {R"({"fields": {"nope": "x", "note": "y"}})", start},
        {R"({"data": [["Q1", 4], ["Q2", 7]]})",
         {{"title", "Old"}, {"note", "kept"}, {"data", "Q1 | 4\nQ2 | 7"}}},
        {R"({"style": null})", {{"title", "Old"}, {"note", "kept"}, {"style", ""}}},
        {R"({"fields": ["title"]})", start},
        {R"("title")", start},
    };
    for (const Case& c : cases) {
        // A new card for each case, since card_fields changes the card it is handed and earlier
        // edits would carry over.
        Card card{.template_key = "chart", .fields = start};
        card_fields(card, card_rows, json::parse(c.args));
        EXPECT_EQ(card.fields, c.fields) << c.args;
    }
}

// Every kind but Choice is a plain word; a Choice is an object listing its options in their
// declared order. No card row uses Code, so that input is built on the spot.
TEST(FieldKindValue, EveryInput) {
    EXPECT_EQ(dump_json(field_kind_value(card_rows[0].input)), R"("text")");
    EXPECT_EQ(dump_json(field_kind_value(card_rows[1].input)), R"("lines")");
    EXPECT_EQ(dump_json(field_kind_value({.kind = FieldInput::Kind::Code, .choices = {}})),
              R"("code")");
    EXPECT_EQ(dump_json(field_kind_value(card_rows[2].input)), R"({"one_of":["auto","bars"]})");
}

}  // namespace
}  // namespace tav
