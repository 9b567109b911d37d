/*
 * Defines the kinds of card there are, the fields each one has and how a new card starts out. The
 * field tables feed CARD_KINDS, and the lookups work on that one table: card_kind turns a typed
 * word into an entry or null, stored_card_kind does the same for a saved card but falls back to
 * the last entry, and new_card fills a card with the entry's sample texts. new_card_web then wraps
 * a card in a Web with a provisional size. All tables are constants, so the pointers and
 * references handed out stay valid for the whole run.
 */
#include "cards/card_kinds.h"

#include <algorithm>
#include <string>
#include <utility>

#include "cards/card_render_plan_p.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// Height as a share of width for a card just made: a width of 1000 gives a height of 550.
constexpr float first_card_height_share = 0.55f;
// Negative, so it can't be mistaken for a real frame count.
constexpr float first_card_frames = -1.0f;

using Input = FieldInput::Kind;

constexpr FieldInput line{Input::Line, {}};
constexpr FieldInput lines{Input::Lines, {}};
constexpr FieldInput code{Input::Code, {}};

// "auto" has to stay in this list, because it is the style field's default value below. The count
// is written out, so a new style needs it raised too.
constexpr std::array<std::string_view, 6> chart_styles{"auto", "bars",  "columns",
                                                       "line", "donut", "pie"};

// In each entry the first text after the input is the key under which the value is kept in the
// card's fields, and the last is the value a new card starts with. Page builders look values up by
// key, so changing a key here makes the values of existing cards read as empty.
constexpr std::array chart_fields{
    CardField{line, "title", "Title", "", "Where a leaf's energy goes"},
    CardField{lines, "data", "Numbers", "One per line: label, value (45, 45% or $1,200 all work)",
              "Growth, 45%\nRespiration, 30%\nRepair, 15%\nStorage, 10%"},
    CardField{{Input::Choice, chart_styles}, "style", "Style", "auto picks from the data", "auto"},
};

// The note has no default, so a new card of this kind has entries for "value" and "label" only.
constexpr std::array stat_fields{
    CardField{line, "value", "Number", "87%, $2.4M, 1,200+", "87%"},
    CardField{line, "label", "What it means", "", "of a leaf's light is caught by chlorophyll"},
    CardField{line, "note", "Small print", "Optional source or context", ""},
};

// The sample has four lines of three cells, which makes a header and three rows.
constexpr std::array table_fields{
    CardField{line, "title", "Title", "", "Plants and animals"},
    CardField{lines, "rows", "Rows", "Separate cells with | or commas. First row = header",
              "Feature | Plants | Animals\nMake their own food | Yes | No\n"
              "Move around | Rarely | Yes\nCells have walls | Yes | No"},
};

constexpr std::array compare_fields{
    CardField{line, "left_title", "Left heading", "", "Before"},
    CardField{lines, "left", "Left points", "One per line",
              "Hours of manual edits\nA different look every time\nOne video a week"},
    CardField{line, "right_title", "Right heading", "", "After"},
    CardField{lines, "right", "Right points", "One per line",
              "One click\nOn brand every time\nA video a day"},
};

constexpr std::array steps_fields{
    CardField{line, "title", "Title", "", "How photosynthesis works"},
    CardField{lines, "steps", "Steps", "One per line",
              "Roots take in water\nLeaves catch sunlight\nCO\u2082 enters the leaf\n"
              "Sugar and oxygen are made"},
};

constexpr std::array timeline_fields{
    CardField{line, "title", "Title", "", "A short history of flight"},
    CardField{lines, "events", "Events", "One per line: date: what happened",
              "1903: First powered flight\n1927: Solo across the Atlantic\n"
              "1969: Moon landing\n2021: First flight on Mars"},
};

// The sample shows both states: three items are done, and the one starting with [ ] is still open.
constexpr std::array checklist_fields{
    CardField{line, "title", "Title", "", "Before you hit record"},
    CardField{lines, "items", "Items", "One per line. [ ] = not done yet",
              "Write the script\nOne idea per scene\nRecord the voice-over\n[ ] Export and share"},
};

constexpr std::array quote_fields{
    CardField{lines, "quote", "Quote", "Wrap words in **stars** to highlight them",
              "The best way to predict the future is to **invent it**."},
    CardField{line, "author", "Who said it", "", "Alan Kay"},
    CardField{line, "role", "Their role", "Optional", "Computer scientist"},
};

constexpr std::array code_fields{
    CardField{line, "title", "File name", "Optional", "hello.py"},
    CardField{code, "code", "Code", "",
              "def greet(name):\n    # Say hello\n    return f\"Hello, {name}!\"\n\n"
              "print(greet(\"world\"))"},
    CardField{line, "language", "Language", "Leave empty to detect it", ""},
};

constexpr std::array lower_third_fields{
    CardField{line, "name", "Name", "", "Dr. Maya Chen"},
    CardField{line, "role", "Title", "", "Plant biologist"},
};

constexpr std::array end_card_fields{
    CardField{line, "headline", "Headline", "", "Thanks for watching"},
    CardField{line, "subline", "Line under it", "", "Next: how roots find water"},
    CardField{line, "action", "Button", "Optional, e.g. Subscribe", "Subscribe"},
};

// The hint is a raw string so that the backslash in \to reaches the user as typed.
constexpr std::array equation_fields{
    CardField{line, "equation", "Equation", R"(e.g. 6CO_2 + 6H_2O \to C_6H_{12}O_6 + 6O_2)",
              "E = mc^2"},
    CardField{line, "caption", "What it means", "Optional",
              "Energy equals mass times the speed of light squared"},
};

constexpr std::array html_fields{
    CardField{
        code, "html", "HTML", "",
        "<h1 class=\"a\">Hello from HTML</h1>\n<p class=\"a\" style=\"--d:.4s\">Style it with "
        "CSS. Animate it with CSS animations.</p>"},
    CardField{code, "css", "CSS", "",
              "h1 { font-size: 72px; color: var(--c1); }\n"
              "p { font-size: 34px; margin-top: 16px; }"},
};

// Normalised words that name a kind by another word than its key.
struct Alias {
    // Must be written in lower case with underscores, because it is compared with text that
    // card_kind has already normalised.
    std::string_view word;
    // Must be a key of CARD_KINDS; it is looked up there directly and not passed through the
    // aliases again.
    std::string_view key;
};
constexpr Alias aliases[] = {
    {"math", "equation"},          {"list", "checklist"},  {"outro", "end_card"},
    {"endcard", "end_card"},       {"process", "steps"},   {"number", "stat"},
    {"counter", "stat"},           {"big_number", "stat"}, {"name_title", "lower_third"},
    {"lowerthird", "lower_third"}, {"custom", "html"},     {"custom_html", "html"},
};

}  // namespace

// The html entry has to stay last, since stored_card_kind falls back to the last entry. A kind
// added without raising the count does not compile, and a count raised without a new entry leaves
// an empty last key, which the assertion below catches.
constexpr std::array<CardKind, 13> CARD_KINDS{{
    {"chart", "Chart", "\U0001F4CA",
     "Bars, columns, a line or a donut from numbers you paste. The best style is picked from the "
     "data.",
     chart_fields, 1100.0f},
    {"stat", "Big number", "\U0001F522",
     "One number that counts up, with a line saying what it means.", stat_fields, 900.0f},
    {"table", "Table", "\U0001F4CB", "Rows that slide in one by one. The first row is the header.",
     table_fields, 1100.0f},
    {"compare", "Compare", "\u2696",
     "Two columns side by side: before and after, pros and cons, A versus B.", compare_fields,
     1200.0f},
    {"steps", "Steps", "\U0001F463", "A numbered process that builds step by step.", steps_fields,
     1300.0f},
    {"timeline", "Timeline", "\U0001F558", "Dates along a line that draws itself.", timeline_fields,
     1400.0f},
    {"checklist", "Checklist", "\u2705",
     "Items that tick off one at a time. Start a line with [ ] to leave it open.", checklist_fields,
     900.0f},
    {"quote", "Quote", "\U0001F4AC", "Words that appear one by one, with who said them.",
     quote_fields, 1100.0f},
    {"code", "Code", "\U0001F4BB",
     "Code typed line by line in an editor window, with colours for the language.", code_fields,
     1000.0f},
    {"lower_third", "Name title", "\U0001F3F7",
     "A lower third that introduces a person or a place.", lower_third_fields, 900.0f},
    {"end_card", "End card", "\U0001F3AC", "A closing card with a headline and one call to action.",
     end_card_fields, 1100.0f},
    {"equation", "Equation", "\u2211",
     R"(Maths typed the usual way (x^2, \frac{a}{b}, \sqrt{x}, \pi) and set like a textbook.)",
     equation_fields, 1000.0f},
    {"html", "Your own HTML", "\U0001F310",
     "Write HTML and CSS. Animations play on the video's clock; use var(--ink) and var(--c1) to "
     "match the board.",
     html_fields, 1000.0f},
}};

// A card whose template names no kind counts as html.
static_assert(CARD_KINDS.back().key == "html");

// Gives the kind that a word names, or null when the word is blank or unknown. The word is
// trimmed, put in lower case and has its spaces and hyphens turned into underscores before it is
// compared, so " Big Number " becomes "big_number", which the aliases turn into "stat", and
// "End-Card" becomes "end_card" and matches its key directly.
const CardKind* card_kind(std::string_view word) {
    std::string key = to_lower(trim(word));
    std::ranges::replace(key, ' ', '_');
    std::ranges::replace(key, '-', '_');
    if (key.empty()) return nullptr;
    // Views either the local key or an alias constant. The result points into CARD_KINDS and so
    // outlives both.
    std::string_view wanted = key;
    const auto alias = std::ranges::find(aliases, wanted, &Alias::word);
    if (alias != std::end(aliases)) wanted = alias->key;
    const auto found = std::ranges::find(CARD_KINDS, wanted, &CardKind::key);
    return found == CARD_KINDS.end() ? nullptr : &*found;
}

// Never fails: a card with an empty or unknown template key is handled as html, while the key
// stored in the card stays as it is.
const CardKind& stored_card_kind(const Card& card) {
    if (const CardKind* kind = card_kind(card.template_key)) return *kind;
    return CARD_KINDS.back();
}

std::optional<Card> new_card(std::string_view word) {
    const CardKind* kind = card_kind(word);
    if (!kind) return std::nullopt;
    Card card;
    // The kind's own key is stored rather than the word given, so a card asked for as "outro" is
    // saved as "end_card".
    card.template_key = kind->key;
    card.animate = true;
    for (const CardField& field : kind->fields) {
        // A field with an empty default gets no entry at all; the page builders' field lookup
        // reads a missing key as empty text, so the result is the same.
        if (!field.default_value.empty()) card.fields.emplace(field.key, field.default_value);
    }
    return card;
}

// Wraps a card that has not been rendered yet, so its height and frame count are placeholders. A
// width of 900 gives a height of 495 and a frame count of -1, while the frame rate is already the
// one used for cards.
Web new_card_web(Card card, float width) {
    return Web{.card = std::move(card),
               .w = width,
               .h = first_card_height_share * width,
               .frames = first_card_frames,
               .fps = static_cast<float>(card_fps)};
}

}  // namespace tav
