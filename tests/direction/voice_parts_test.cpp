/*
 * Checks how spread_voice_line divides one spoken line over a beat's items. The helpers build bare
 * items of text, picture or stat card; the call writes narration into them in place, and the
 * result is read back as a map from item index to text. The cases cover where a line is cut, which
 * item a part goes to, and what becomes of narration that was there before.
 */
#include "direction/voice_parts.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

// Leaves the narration unset, so whatever the tests read back was put there by the call.
Element spoken_over(Kind kind) {
    Element e;
    e.kind = std::move(kind);
    return e;
}

Element words_item(std::string words) {
    return spoken_over(Text{std::move(words), 56.0f, "Clean"});
}

Element picture_item(std::string name) {
    return spoken_over(Drawing{std::move(name)});
}

Element stat_item(std::string value, std::string label) {
    Web web;
    web.card.template_key = "stat";
    // The order matters for reading: the value comes before its label, as in the spoken "87%
    // adults have no savings."
    web.card.fields = {{"value", std::move(value)}, {"label", std::move(label)}};
    return spoken_over(std::move(web));
}

// The narration texts by item index.
std::map<std::size_t, std::string> narrations_by_item(const std::vector<Element>& items) {
    // Silent items are left out, so the expected maps also state which items must have no
    // narration.
    std::map<std::size_t, std::string> out;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].narration) out[i] = items[i].narration->text;
    return out;
}

TEST(SpreadVoiceLine, EachPartGoesToTheItemItSpeaksAbout) {
    struct Case {
        const char* name;
        std::vector<Element> items;
        std::string line;
        std::map<std::size_t, std::string> expected;
    };
    // A part begins at the picture that leads up to its words: "Second:" matches the text at index
    // 3 but starts on the gear at 2. Parts only move forward, so "Saving first." joins index 2
    // although its words are at 1. A part that matches nothing, like "Oh no!", is joined to the
    // one before with a space. The point in "$2.4M" is no cut, while the comma before "then" is.
    const Case cases[] = {
        {"points",
         {picture_item("Coin"), words_item("1. Pay yourself first"), picture_item("Gear"),
          words_item("2. Automate a small transfer"), picture_item("Magnifier"),
          words_item("3. Review spending every Sunday")},
         "First: pay yourself first. Second: automate a small transfer. Third: review spending "
         "every Sunday.",
         {{0, "First: pay yourself first."},
          {2, "Second: automate a small transfer."},  // from the point's picture on
          {4, "Third: review spending every Sunday."}}},
        {"flow",
         {picture_item("Sun"), words_item("Sunlight hits the leaf"), picture_item("Arrow"),
          picture_item("Star"), words_item("Chlorophyll catches red and blue"),
          picture_item("Arrow"), picture_item("Leaf"),
          words_item("Green bounces back to your eyes")},
         "Sunlight hits the leaf, then Chlorophyll catches red and blue, then Green bounces back "
         "to your eyes.",
         {{0, "Sunlight hits the leaf,"},
          {2, "then Chlorophyll catches red and blue,"},  // from the arrow on
          {5, "then Green bounces back to your eyes."}}},
        {"a picture named by the words",
         {words_item("Sunlight"), picture_item("Leaf"), words_item("The leaf")},
         "Sunlight, then the leaf.",
         {{0, "Sunlight,"}, {1, "then the leaf."}}},
        {"a card's values and numbers",
         {stat_item("87%", "adults have no savings"), words_item("That's like a full bus.")},
         "87% adults have no savings. That's like a full bus.",
         {{0, "87% adults have no savings."}, {1, "That's like a full bus."}}},
        {"a part sharing no word stays with the one before",
         {words_item("Meet Sam."), words_item("Sam is tired."), picture_item("Thinking person")},
         "Meet Sam. Oh no! Sam is tired.",
         {{0, "Meet Sam. Oh no!"}, {1, "Sam is tired."}}},
        {"never back to an earlier item",
         {words_item("Intro"), words_item("Saving first"), words_item("Spending later")},
         "Intro. Spending later. Saving first.",
         {{0, "Intro."}, {2, "Spending later. Saving first."}}},
        {"one sentence stays on the first item",
         {picture_item("Key"), words_item("Pay yourself first.")},
         "Pay yourself first.",
         {{0, "Pay yourself first."}}},
        {"no cut inside a number or at the end",
         {words_item("$2.4M raised"), words_item("By whom?")},
         "$2.4M raised. By whom?",
         {{0, "$2.4M raised."}, {1, "By whom?"}}},
        {"a blank line", {words_item("a")}, "  ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const and the call changes its items, so it works on a copy.
        std::vector<Element> items = c.items;
        spread_voice_line(c.line, items);
        EXPECT_EQ(narrations_by_item(items), c.expected);
    }
}

TEST(SpreadVoiceLine, ReplacesTheNarrationOfTheItemsItSpeaksOn) {
    std::vector<Element> items{words_item("One"), words_item("Two words")};
    // Fills in every part of the old narration, so anything carried over to the new words would
    // show in the comparison below.
    items[0].narration = Narration{"Old.", "model", "voice", "old.wav", 2.0f, 0.5f};
    spread_voice_line("New here.", items);
    ASSERT_TRUE(items[0].narration.has_value());
    // Only the text is set. The old recording and its times belonged to other words and must be
    // gone.
    EXPECT_EQ(*items[0].narration, (Narration{"New here.", "", "", std::nullopt, 0.0f, 0.0f}));
    // A single sentence is not split, so the second item stays silent.
    EXPECT_FALSE(items[1].narration.has_value());
    // With no items there is nowhere to put the words, and the call just has to return.
    spread_voice_line("Nothing to speak on.", std::span<Element>());
}

}  // namespace
}  // namespace tav
