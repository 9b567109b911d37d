#include "platform/json_nesting.h"

#include <string>

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(JsonNesting, CountsOnlyBracketsOutsideStrings) {
    struct Case {
        std::string text;
        bool within_two;
    };
    const Case cases[] = {
        {"[1, {\"a\": 2}]", true},
        {"[[[1]]]", false},
        {"{\"a\": {\"b\": {}}}", false},
        {"[[1], [2], {\"c\": 3}]", true},  // siblings do not add up
        {"[\"[[[[{{{{\"]", true},
        {"[\"a \\\" [[[[\"]", true},   // an escaped quote does not end the string
        {"[\"\\\\\", [[1]]]", false},  // an escaped backslash does not escape the quote
        {"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(json_nesting_within(c.text, 2), c.within_two) << c.text;
}

}  // namespace
}  // namespace tav
