#include "model/text_wrap.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/model/fake_measure.h"

namespace tav {
namespace {

using testing::fake_measure;
using testing::text_item;

TEST(WrapText, FillsLinesGreedily) {
    struct Case {
        const char* text;
        std::size_t chars;
        const char* wrapped;
    };
    const Case cases[] = {
        // A bullet's lead does not count; later lines are indented by four spaces.
        {"- alpha beta gamma delta", 11, "- alpha beta\n    gamma delta"},
        {"\u2022 first second", 8, "\u2022 first\n    second"},
        {"  * a b c", 3, "  * a b\n    c"},
        // Leading white space starts every line.
        {"  one two three", 7, "  one two\n  three"},
        // A mark that is no bullet is a word of its own.
        {"\u2192 next step", 6, "\u2192 next\nstep"},
        // A long word stands alone, unsplit.
        {"supercalifragilistic is long", 10, "supercalifragilistic\nis long"},
        // Only marks: no prefix, filled like any text.
        {"* * *", 3, "* *\n*"},
        {"", 5, ""},
        {"   ", 5, "   "},
        // Characters, not bytes: "añb" is three.
        {"a\u00f1b a\u00f1b a\u00f1b", 7, "a\u00f1b a\u00f1b\na\u00f1b"},
        // Old breaks and runs of white space count as single spaces.
        {"one\ntwo   three", 20, "one two three"},
        {"one\u3000two", 20, "one two"},
        {"a b", 0, "a\nb"},
        {"a b", std::numeric_limits<std::size_t>::max(), "a b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap_text(c.text, c.chars), c.wrapped) << c.text << " / " << c.chars;
}

// A text of `chars` characters: one-letter words after a two-letter one, so every width wraps
// differently.
std::string spaced_letters(std::size_t chars) {
    std::string s = chars % 2 == 0 ? "ab" : "abc";
    while (s.size() + 2 <= chars)
        s += " a";
    return s;
}

TEST(RewrapTextItem, TriesNarrowerLinesInTurn) {
    struct Case {
        const char* name;
        std::size_t chars;  // of the text's single line
        float width;        // the item measures this wide whatever its text
        float limit;
        std::vector<std::size_t> tries;
    };
    const Case cases[] = {
        {"40 at 500 of 800", 40, 800, 500, {25, 22, 20, 18, 16, 14, 13, 12, 11, 10}},
        {"7 falls to 6", 8, 100, 90, {7, 6}},
        {"raised to 6", 40, 800, 10, {6}},
        {"width not a number", 40, NAN, 500, {6}},
        {"limit not a number", 40, 800, NAN, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = spaced_letters(c.chars);
        ASSERT_EQ(text.size(), c.chars);
        std::vector<std::string> asked;
        const ItemMeasure always_wide = [&](const Element& e) {
            asked.push_back(std::get<Text>(e.kind).text);
            return Size{c.width, 10};
        };
        EXPECT_EQ(rewrap_text_item(text_item({0, 0}, text, 10), c.limit, always_wide),
                  std::nullopt);
        ASSERT_EQ(asked.size(), c.tries.size() + 1);
        EXPECT_EQ(asked.front(), text);
        for (std::size_t i = 0; i < c.tries.size(); ++i)
            EXPECT_EQ(asked[i + 1], wrap_text(text, c.tries[i])) << "try " << i;
    }
}

TEST(RewrapTextItem, ReturnsTheFirstWrapThatFits) {
    struct Case {
        const char* name;
        const char* text;
        float limit;
        std::optional<std::string> wrapped;
    };
    const Case cases[] = {
        // 30 characters, 150 wide (a little more turned): 14 per line fit at once.
        {"one line", "alpha beta gamma delta epsilon", 75, "alpha beta\ngamma delta\nepsilon"},
        // Each line wraps on its own; the carriage return and the final line feed go.
        {"lines", "one two three\r\nfour five six seven\n", 70,
         "one two three\nfour five six\nseven"},
        {"fits already", "alpha beta", 100, "alpha beta"},
        // 21 letters stay 105 wide however the line is cut.
        {"word too long", "incomprehensibilities x", 50, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Element item = text_item({10, 20}, c.text, 10);
        item.rotation = 0.5f;
        item.draw_secs = 3.0f;
        const auto result = rewrap_text_item(item, c.limit, fake_measure());
        ASSERT_EQ(result.has_value(), c.wrapped.has_value());
        if (!result) continue;
        Element expected = item;
        std::get<Text>(expected.kind).text = *c.wrapped;
        EXPECT_EQ(*result, expected);
    }
}

TEST(RewrapTextItem, OtherKindsGiveNone) {
    EXPECT_EQ(rewrap_text_item(testing::sized_item({0, 0}, 900, 100), 10, fake_measure()),
              std::nullopt);
}

}  // namespace
}  // namespace tav
