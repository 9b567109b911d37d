#include "mcp/tools/json_values.h"

#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace tav {
namespace {

using nlohmann::json;

// A 32-bit float widens to a double without rounding; a value that is not finite is null.
TEST(JsonValues, Numbers) {
    EXPECT_EQ(dump_json(json_number(1.1f)), "1.100000023841858");
    EXPECT_EQ(dump_json(json_number(0.1f)), "0.10000000149011612");
    EXPECT_EQ(dump_json(json_number(2.0f)), "2.0");
    EXPECT_EQ(dump_json(json_number(std::numeric_limits<float>::infinity())), "null");
    EXPECT_EQ(dump_json(json_number(std::nanf(""))), "null");
    EXPECT_EQ(dump_json(json_point(1.5f, -std::numeric_limits<float>::infinity())), "[1.5,null]");
}

TEST(JsonValues, Builders) {
    EXPECT_EQ(dump_json(json_text("a\"b")), R"("a\"b")");
    EXPECT_EQ(dump_json(json_optional_text(std::nullopt)), "null");
    EXPECT_EQ(dump_json(json_optional_text("x")), R"("x")");
    EXPECT_EQ(dump_json(json_optional_path(std::nullopt)), "null");
    EXPECT_EQ(dump_json(json_optional_path(std::filesystem::path("/a/b c.tavrodoc"))),
              R"("/a/b c.tavrodoc")");
    const std::vector<std::string> words{"b", "a"};
    EXPECT_EQ(dump_json(json_string_array(words)), R"(["b","a"])");
    EXPECT_EQ(dump_json(json_string_array(std::vector<std::string>{})), "[]");
    EXPECT_EQ(dump_json(json_string_array({"from", "to"})), R"(["from","to"])");
    EXPECT_EQ(json_string_array(reveal_words()).size(), 18u);
    const std::array<std::string_view, 2> fixed{"index", "text"};
    EXPECT_EQ(dump_json(json_string_array(fixed)), R"(["index","text"])");
    const std::vector<std::size_t> indexes{3, 0, 7};
    EXPECT_EQ(dump_json(json_index_array(indexes)), "[3,0,7]");
    EXPECT_EQ(dump_json(hand_look_option("classic", "Classic hand")),
              R"({"key":"classic","label":"Classic hand"})");
}

// Objects are written with their keys in ascending byte order; bytes that are not UTF-8 become
// U+FFFD instead of failing; the indented form uses two spaces.
TEST(JsonValues, DumpSortsKeysAndReplacesBadBytes) {
    json object;
    object["zeta"] = 1;
    object["Alpha"] = 2;
    object["alpha"] = 3;
    EXPECT_EQ(dump_json(object), R"({"Alpha":2,"alpha":3,"zeta":1})");
    EXPECT_EQ(dump_json(json_text("a\xff")), "\"a\xef\xbf\xbd\"");
    EXPECT_EQ(dump_json(json{{"a", 1}}, 2), "{\n  \"a\": 1\n}");
}

TEST(JsonValues, OptionLists) {
    const json fonts = recommended_font_list();
    ASSERT_EQ(fonts.size(), 55u);
    EXPECT_EQ(dump_json(fonts.front()), R"({"family":"Caveat","style":"Handwriting"})");
    const json hands = json_word_options(hand_look_options());
    ASSERT_EQ(hands.size(), 4u);
    EXPECT_EQ(dump_json(hands.back()),
              R"x({"key":"custom","label":"My own hand (picture, SVG or Lottie)"})x");
}

}  // namespace
}  // namespace tav
