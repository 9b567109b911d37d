/*
 * Checks the makers of a video's first and last beats. opening_beat picks a question or a promise
 * from the text alone, while closing_beats reads form values, falls back to the form's examples
 * and appends up to two beats to a list that the caller owns.
 */
#include "direction/template_beats.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

using Fields = std::map<std::string, std::string>;

// The mark counts anywhere in the text, not just at its end, as "Rent? Or buy" shows. Text without
// one, even empty text, becomes a promise with an empty picture.
TEST(OpeningBeat, AsksOnlyWhenThePlainQuestionMarkIsThere) {
    struct Case {
        const char* text;
        Beat expected;
    };
    const Case cases[] = {
        {"Why are leaves green?", {"hook_question", {{"question", "Why are leaves green?"}}}},
        {"Rent? Or buy", {"hook_question", {{"question", "Rent? Or buy"}}}},
        {"3 habits that grow your savings",
         {"promise", {{"promise", "3 habits that grow your savings"}, {"picture", ""}}}},
        {"", {"promise", {{"promise", ""}, {"picture", ""}}}},
        // The full-width question mark is not U+003F.
        {"Why\xEF\xBC\x9F", {"promise", {{"promise", "Why\xEF\xBC\x9F"}, {"picture", ""}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(opening_beat(c.text), c.expected) << c.text;
}

// The takeaway has to stay first: a later test drops it by starting the span one entry further on.
constexpr CardField closing_form[] = {
    {{}, "takeaway", "", "", "Pay yourself first."},
    {{}, "cta", "", "", "Follow for more"},
    {{}, "next", "", "", ""},
    {{}, "button", "", "", "Follow"},
};

TEST(ClosingBeats, TakeawayAndCallToActionFollowTheirValues) {
    const Beat example_takeaway{"takeaway", {{"takeaway", "Pay yourself first."}}};
    const Beat example_cta{
        "call_to_action", {{"headline", "Follow for more"}, {"subline", ""}, {"button", "Follow"}}};
    struct Case {
        const char* name;
        Fields values;
        std::vector<Beat> expected;
    };
    // A missing key takes its example, but a key given empty or blank counts as the person's
    // choice and drops the beat. An empty button or next only leaves its own text empty, since the
    // call to action depends on cta.
    const Case cases[] = {
        {"missing keys take the examples", {}, {example_takeaway, example_cta}},
        {"cta given empty", {{"cta", ""}}, {example_takeaway}},
        {"takeaway given blank", {{"takeaway", " \t "}}, {example_cta}},
        {"given values, trimmed",
         {{"takeaway", " Save first "}, {"cta", "Subscribe"}, {"next", "Part 2"}, {"button", ""}},
         {{"takeaway", {{"takeaway", "Save first"}}},
          {"call_to_action", {{"headline", "Subscribe"}, {"subline", "Part 2"}, {"button", ""}}}}},
        {"both empty", {{"takeaway", ""}, {"cta", ""}}, {}},
    };
    // A beat already in the list shows that the closing beats are added after it and replace
    // nothing.
    const Beat earlier = opening_beat("Hi");
    for (const Case& c : cases) {
        std::vector<Beat> beats{earlier};
        closing_beats(FieldValues{c.values, closing_form}, beats);
        std::vector<Beat> expected{earlier};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(beats, expected) << c.name;
    }
}

TEST(ClosingBeats, AFormWithoutTakeawayGetsNoneUnlessTheValuesHoldOne) {
    const std::span<const CardField> no_takeaway(closing_form + 1, 3);
    std::vector<Beat> beats;
    // With neither a value nor a form field there is no example to fall back on, so only the call
    // to action is made.
    closing_beats(FieldValues{{}, no_takeaway}, beats);
    ASSERT_EQ(beats.size(), 1u);
    EXPECT_EQ(beats[0].moment, "call_to_action");

    // The maker appends, so beats left from the first call would spoil the count below.
    beats.clear();
    // A given value is used even though the form has no such field.
    closing_beats(FieldValues{{{"takeaway", "Extra"}}, no_takeaway}, beats);
    ASSERT_EQ(beats.size(), 2u);
    EXPECT_EQ(beats[0], (Beat{"takeaway", {{"takeaway", "Extra"}}}));
}

}  // namespace
}  // namespace tav
