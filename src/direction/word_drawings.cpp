/*
 * Picks one drawing name for a text by whole-word lookup in two passes. The text is lowered and
 * split into a set of words, and the catalogue names, cut into pieces, are tested against that
 * set. Only when no name matches are the keyword rows tried from top to bottom. Both passes stop
 * at the first hit, so catalogue order and row order settle ties, and the order of words in the
 * text plays no part. The keyword data is constant, and no state is kept between calls.
 */
#include "direction/word_drawings.h"

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "library/drawing_library.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// Catalogue names of 3 bytes or fewer ("Sun", "Car", "Key") are never matched from the
// catalogue, and a piece of a longer name only when the piece itself is longer than that; the
// table still finds "sun".
constexpr std::size_t shortest_name_bytes = 4;

// Whether a word equals a piece of the name cut at its spaces. A one-word name is its own only
// piece, and a name of several words cannot equal a word whole.
bool name_among(std::string_view name, const std::unordered_set<std::string_view>& words) {
    // The words come from lowered text and are compared byte for byte, so the name has to be
    // lowered the same way.
    const std::string lower = to_lower(name);
    if (lower.size() < shortest_name_bytes) return false;
    std::string_view rest = lower;
    while (!rest.empty()) {
        // With no space left, find gives npos and substr then takes all that remains, so the last
        // piece needs no case of its own. "Bar chart" yields "bar", too short to count, then
        // "chart", which can match.
        const std::size_t space = rest.find(' ');
        const std::string_view piece = rest.substr(0, space);
        if (piece.size() >= shortest_name_bytes && words.contains(piece)) return true;
        // Must come before the step below: npos + 1 wraps to 0, which would remove nothing and
        // repeat the last piece forever.
        if (space == std::string_view::npos) break;
        // Two spaces in a row give an empty piece, which the length test rejects; a space at the
        // end leaves nothing and ends the loop.
        rest.remove_prefix(space + 1);
    }
    return false;
}

// The keywords of each row, in table order.
constexpr std::string_view coin_words[] = {"money",  "save", "saving", "savings", "cash",
                                           "pay",    "paid", "price",  "cost",    "budget",
                                           "salary", "earn", "coin"};
// Keywords are compared for equality with no stemming, so each form needs its own entry: "grow"
// and "growth" are listed, and "grows" matches no row. A keyword must also be a single lower-case
// word, since the text is lowered and split before the lookup.
constexpr std::string_view line_graph_words[] = {"invest",   "investing", "growth", "grow",
                                                 "increase", "profit",    "rise"};
constexpr std::string_view clock_words[] = {"time", "minute", "hour",     "daily", "weekly",
                                            "week", "day",    "schedule", "late"};
constexpr std::string_view light_bulb_words[] = {"idea",  "think",      "insight", "discover",
                                                 "learn", "understand", "tip"};
constexpr std::string_view target_words[] = {"goal", "target", "aim", "focus", "plan"};
constexpr std::string_view trophy_words[] = {"win",   "winning", "success", "best",
                                             "award", "result",  "results"};
constexpr std::string_view team_words[] = {"team",      "people",    "together",
                                           "community", "customers", "users"};
// Such common words claim a text ahead of every later row: "Why you?" gives "Person", not
// "Question mark".
constexpr std::string_view person_words[] = {"person", "you", "yourself", "someone", "me"};
constexpr std::string_view phone_words[] = {"phone", "mobile", "app", "call"};
constexpr std::string_view laptop_words[] = {"computer", "software", "code",   "online",
                                             "website",  "internet", "digital"};
constexpr std::string_view envelope_words[] = {"email", "message", "letter", "inbox"};
constexpr std::string_view padlock_words[] = {"secure",  "security", "safe",
                                              "protect", "privacy",  "password"};
constexpr std::string_view bar_chart_words[] = {"data", "numbers", "statistics", "chart", "report"};
constexpr std::string_view gear_words[] = {"automate", "automatic", "system",
                                           "process",  "machine",   "settings"};
constexpr std::string_view magnifier_words[] = {"search", "find",   "research",
                                                "check",  "review", "look"};
constexpr std::string_view open_book_words[] = {"book",   "read",   "study",
                                                "school", "lesson", "class"};
constexpr std::string_view graduation_cap_words[] = {"graduate", "degree", "university",
                                                     "education"};
// "buy" is also a shopping cart keyword; this row stands earlier, so "buy" alone gives "House".
constexpr std::string_view house_words[] = {"home", "house", "rent", "buy", "family"};
constexpr std::string_view airplane_words[] = {"travel", "trip", "fly", "flight", "world"};
constexpr std::string_view globe_words[] = {"global", "country", "countries", "earth",
                                            "international"};
constexpr std::string_view sun_words[] = {"sun", "sunlight", "light", "energy", "solar"};
// "rain" is not equal to the one-piece name "Raindrop", so it is this keyword, not that name, that
// links the two.
constexpr std::string_view raindrop_words[] = {"water", "rain", "drink", "wet"};
constexpr std::string_view leaf_words[] = {"plant", "plants", "leaf", "leaves", "green", "nature"};
constexpr std::string_view tree_words[] = {"tree", "forest", "wood"};
constexpr std::string_view flower_words[] = {"flower", "bloom", "garden", "oxygen", "air"};
constexpr std::string_view heart_words[] = {"health", "heart", "love", "care", "feel"};
constexpr std::string_view brain_words[] = {"brain", "mind", "memory", "smart", "remember"};
constexpr std::string_view flask_words[] = {"science", "experiment", "chemistry", "test"};
constexpr std::string_view rocket_words[] = {"launch", "start", "fast", "speed", "quick", "begin"};
constexpr std::string_view warning_sign_words[] = {"warning", "danger", "risk", "mistake",
                                                   "avoid",   "stop",   "never"};
constexpr std::string_view question_mark_words[] = {"question", "why", "how", "what"};
constexpr std::string_view speech_bubble_words[] = {"talk", "speak", "say", "conversation", "chat"};
constexpr std::string_view megaphone_words[] = {"announce", "share", "marketing", "advertise",
                                                "tell"};
constexpr std::string_view shopping_cart_words[] = {"shop", "store", "sell", "buy", "cart"};
constexpr std::string_view gift_words[] = {"gift", "free", "bonus", "reward"};
constexpr std::string_view calendar_words[] = {"calendar", "month", "monthly", "year", "date"};
constexpr std::string_view document_words[] = {"document", "contract", "form", "paper", "write"};
constexpr std::string_view sparkle_words[] = {"sugar", "food", "eat", "meal", "cook"};
constexpr std::string_view checkmark_words[] = {"done", "finish", "complete", "yes", "check"};

}  // namespace

// Row order is part of the behaviour: moving a row changes the result for texts that hit several.
// The spans own nothing; they view the arrays above, which last as long as the program. The size
// is repeated in the header's declaration, so adding or removing a row means changing both.
const std::array<KeywordDrawing, 39> KEYWORD_DRAWINGS{{
    {coin_words, "Coin"},
    {line_graph_words, "Line graph"},
    {clock_words, "Clock"},
    {light_bulb_words, "Light bulb"},
    {target_words, "Target"},
    {trophy_words, "Trophy"},
    {team_words, "Team"},
    {person_words, "Person"},
    {phone_words, "Phone"},
    {laptop_words, "Laptop"},
    {envelope_words, "Envelope"},
    {padlock_words, "Padlock"},
    {bar_chart_words, "Bar chart"},
    {gear_words, "Gear"},
    {magnifier_words, "Magnifier"},
    {open_book_words, "Open book"},
    {graduation_cap_words, "Graduation cap"},
    {house_words, "House"},
    {airplane_words, "Airplane"},
    {globe_words, "Globe"},
    {sun_words, "Sun"},
    {raindrop_words, "Raindrop"},
    {leaf_words, "Leaf"},
    {tree_words, "Tree"},
    {flower_words, "Flower"},
    {heart_words, "Heart"},
    {brain_words, "Brain"},
    {flask_words, "Flask"},
    {rocket_words, "Rocket"},
    {warning_sign_words, "Warning sign"},
    {question_mark_words, "Question mark"},
    {speech_bubble_words, "Speech bubble"},
    {megaphone_words, "Megaphone"},
    {shopping_cart_words, "Shopping cart"},
    {gift_words, "Gift"},
    {calendar_words, "Calendar"},
    {document_words, "Document"},
    {sparkle_words, "Sparkle"},
    {checkmark_words, "Checkmark"},
}};

std::string_view drawing_for_words(std::string_view text) {
    const std::string lower = to_lower(text);
    const std::vector<std::string_view> runs = alphanumeric_runs(lower);
    // The set holds views, not copies, so the lowered string is kept in a local that outlives it.
    // Repeated words collapse into one entry.
    const std::unordered_set<std::string_view> words(runs.begin(), runs.end());
    // Blank text or bare punctuation could match nothing below, so both searches are skipped.
    if (words.empty()) return "Star";
    // The first matching name wins, even if a later one shares more words with the text.
    for (const LibraryItem& item : drawing_library()) {
        if (name_among(item.name, words)) return item.name;
    }
    // Words of three bytes or fewer can count here, unlike in the catalogue pass. Rows are the
    // outer loop, so the row decides and not the text: "Buy app" gives "Phone", because that row
    // stands before the one for "House".
    for (const KeywordDrawing& row : KEYWORD_DRAWINGS) {
        for (std::string_view keyword : row.keywords) {
            if (words.contains(keyword)) return row.drawing;
        }
    }
    return "Star";
}

}  // namespace tav
