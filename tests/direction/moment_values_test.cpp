#include "direction/moment_values.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

constexpr FieldInput lines_input{.kind = FieldInput::Kind::Lines, .choices = {}};

// input, key, label, hint, default
constexpr CardField form[] = {
    {{}, "headline", "", "", "Follow for more"},
    {{}, "subline", "", "", "New videos every week"},
    {lines_input, "points", "", "", "a\nb\nc"},
    {{}, "padded", "", "", "  kept as stored  "},
    {{}, "empty", "", "", ""},
};

TEST(CardField, ReadsGivenValuesElseDefaults) {
    struct Case {
        std::map<std::string, std::string> values;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "headline", "Follow for more"},
        // A blank value blanks out a default that is not empty.
        {{{"subline", ""}}, "subline", ""},
        {{{"subline", " \t\n "}}, "subline", ""},
        {{{"headline", "  Save first \r\n"}}, "headline", "Save first"},
        // Defaults are given exactly as stored.
        {{}, "padded", "  kept as stored  "},
        {{}, "empty", ""},
        // Neither given nor a field; a foreign key given is not a field either.
        {{{"other", "x"}}, "missing", ""},
        {{{"other", "x"}}, "other", "x"},
    };
    for (const Case& c : cases) {
        const FieldValues values{.values = c.values, .fields = form};
        EXPECT_EQ(card_field(values, c.key), c.expected) << c.key;
    }
}

TEST(CardFieldLines, KeepsNonBlankTrimmedLinesInOrder) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::map<std::string, std::string> values;
        Lines expected;
    };
    const Case cases[] = {
        {{}, {"a", "b", "c"}},
        {{{"points", ""}}, {}},
        {{{"points", "a\r\n\r\n  b  \r\n"}}, {"a", "b"}},
        {{{"points", "\n\n one \n\t\ntwo"}}, {"one", "two"}},
        // A lone carriage return does not end a line.
        {{{"points", "x\ry"}}, {"x\ry"}},
    };
    for (const Case& c : cases) {
        const FieldValues values{.values = c.values, .fields = form};
        EXPECT_EQ(card_field_lines(values, "points"), c.expected);
    }
}

}  // namespace
}  // namespace tav
