/*
 * Checks two word helpers by tables: one fits a phrase for use inside a sentence, the other
 * settles on a drawing name, falling back on the words when the field names none it knows.
 */
#include "direction/moment_words.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(InlinePhrase, ReadiesAPhraseForASentence) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Lowering the first letter depends on what follows: "A day" becomes "a day", but "A NASA
    // launch" keeps its capital because an acronym comes next.
    const Case cases[] = {
        {" Pay yourself first.. ", "pay yourself first"},
        {"NASA is the space agency.", "NASA is the space agency"},
        {"I think so", "I think so"},
        {"A day", "a day"},
        {"A NASA launch", "A NASA launch"},
        {"A", "A"},
        // White space before the full stops stays.
        {"Save first .", "save first "},
        {"...", ""},
        {"   ", ""},
        {"X", "X"},
        {"Élan vital", "élan vital"},
        // A character whose lower case is longer stays whole.
        {"İstanbul", "i\u0307stanbul"},
        {"3 habits", "3 habits"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inline_phrase(c.text), c.expected) << c.text;
}

TEST(PickDrawing, TakesTheNamedDrawingElseTheWords) {
    constexpr CardField form[] = {{{}, "picture", "", "", "Rocket"}};
    struct Case {
        std::map<std::string, std::string> values;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {{{"picture", "LIGHT BULB"}}, "picture", "Light bulb"},
        {{}, "picture", "Rocket"},
        {{{"picture", "Unicorn"}}, "picture", "Coin"},
        {{{"picture", ""}}, "picture", "Coin"},
        // No key: the field is not read.
        {{{"picture", "Sun"}}, "", "Coin"},
    };
    for (const Case& c : cases) {
        const FieldValues values{.values = c.values, .fields = form};
        // "grow your savings" leads to Coin, which differs from the default Rocket, so the result
        // shows which way was taken.
        EXPECT_EQ(pick_drawing(values, c.key, "grow your savings"), c.expected);
    }
}

}  // namespace
}  // namespace tav
