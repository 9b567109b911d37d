/*
 * Fixes the exact text that the lowest JSON layer produces for floats, doubles, strings and whole
 * structures. Small wrappers collect what the append functions add to an empty string, and tables
 * of cases compare it with literal text. Floats are also read back through JsonReader and compared
 * bit by bit. JsonWriter is driven by one shared sequence of calls, so its compact and indented
 * outputs describe the same value.
 */
#include "model/json_text_p.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "model/json_reader_p.h"

namespace tav {
namespace {

std::string float_text(float value) {
    std::string text;
    append_float_text(text, value);
    return text;
}

std::string double_text(double value) {
    std::string text;
    append_double_text(text, value);
    return text;
}

// Values from 1e-6 to 1e12 are written out in plain digits with at least one decimal, and 1e-7 and
// 1e13 switch to an exponent, signed with a plus when positive. Shortest means just enough digits
// to name the same float: 0.123456789f gives 0.12345679.
TEST(FloatText, IsTheShortestTextLaidOutByItsExponent) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {1920.0f, "1920.0"},
        {64.0f, "64.0"},
        {-64.0f, "-64.0"},
        {2.5f, "2.5"},
        {123456.79f, "123456.79"},
        {0.5f, "0.5"},
        {0.06f, "0.06"},
        {0.6f, "0.6"},
        {1e-6f, "0.000001"},
        {1.5e-6f, "0.0000015"},
        {0.123456789f, "0.12345679"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e+13"},
        {1.2345679e13f, "1.2345679e+13"},
        {1e-7f, "1e-7"},
        {1.5e-7f, "1.5e-7"},
        {-1.5e-7f, "-1.5e-7"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::lowest(), "-3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {16777216.0f, "16777216.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(float_text(c.value), c.text) << c.value;
}

TEST(FloatText, ReadsBackToTheSameFloat) {
    // The lambda returns void because a fatal assertion needs that; a failure leaves this one call
    // and the loops go on.
    const auto reads_back = [](float value) {
        const std::string text = float_text(value);
        JsonReader in(text);
        const auto read = read_f32(in);
        ASSERT_TRUE(read.has_value()) << text << ": " << read.error();
        // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
        EXPECT_EQ(std::bit_cast<uint32_t>(*read), std::bit_cast<uint32_t>(value)) << text;
        EXPECT_TRUE(in.end_of_text().has_value()) << text;
    };
    // Every power of two, subnormal to largest, and its neighbours.
    for (float value = std::numeric_limits<float>::denorm_min(); value < 3e38f; value *= 2.0f) {
        reads_back(value);
        reads_back(std::nextafter(value, 0.0f));
        reads_back(std::nextafter(value, std::numeric_limits<float>::infinity()));
    }
    // A fixed seed gives the same values on each run. Random bit patterns spread over all signs
    // and exponents, and those that are infinite or NaN are passed over.
    std::mt19937 rng(7);
    for (int i = 0; i < 300000; ++i) {
        const auto value = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        if (std::isfinite(value)) reads_back(value);
    }
}

// The limits differ from the float text: 0.000001 already takes an exponent here, plain digits
// stop after 1e15, and a positive exponent has no plus sign. The project file errors quote numbers
// in this form, such as `1e39`.
TEST(DoubleText, NamesNumbersInMessages) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {3.0, "3.0"},       {2.5, "2.5"},
        {-0.0, "-0.0"},     {1e15, "1000000000000000.0"},
        {1e16, "1e16"},     {1e300, "1e300"},
        {1.5e-7, "1.5e-7"}, {0.00001, "0.00001"},
        {0.000001, "1e-6"}, {18446744073709551616.0, "1.8446744073709552e19"},
        {1e39, "1e39"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(double_text(c.value), c.text) << c.value;
}

TEST(JsonString, EscapesOnlyWhatJsonNeeds) {
    // The slash, the byte 0x7F and UTF-8 sequences pass through unchanged. The control characters
    // are built with an explicit length of 4, since the leading zero byte would otherwise end the
    // string at once.
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"plain", R"("plain")"},
        {"tab\tquote\"é", "\"tab\\tquote\\\"\xC3\xA9\""},
        {"back\\slash/", R"("back\\slash/")"},
        {"\b\f\n\r", R"("\b\f\n\r")"},
        {std::string("\0\x01\x1b\x1f", 4), R"("\u0000\u0001\u001b\u001f")"},
        {"\x7F", "\"\x7F\""},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {"", R"("")"},
    };
    for (const auto& c : cases) {
        std::string json;
        append_json_string(json, c.text);
        EXPECT_EQ(json, c.json);
    }
}

// An indented JSON text held in a string, a quotation mark or line break every few bytes, past the
// size it is escaped in pieces of.
TEST(JsonString, EscapesADenseTextWhole) {
    std::string text;
    std::string json = "\"";
    for (int i = 0; text.size() < 20000; ++i) {
        // The indent of 0 to 10 spaces and the growing numbers shift where the escapes fall, so
        // they meet the piece boundaries at varying offsets. For i = 0 the line `"k0": [\`, a tab
        // and `0]` must come out as `\"k0\": [\\\t0]\n`.
        const std::string line = std::string(static_cast<std::size_t>(i % 11), ' ') + "\"k" +
                                 std::to_string(i) + "\": [\\\t" + std::to_string(i * 7) + "]\n";
        text += line;
        for (const char c : line) {
            if (c == '"' || c == '\\') {
                json += '\\';
                json += c;
            } else if (c == '\n') {
                json += "\\n";
            } else if (c == '\t') {
                json += "\\t";
            } else {
                json += c;
            }
        }
    }
    json += '"';
    std::string written;
    append_json_string(written, text);
    EXPECT_EQ(written, json);
}

// A record with a colour, a point, an empty array, an empty object and a nested object.
std::string sample(Layout layout) {
    std::string out;
    JsonWriter w(out, layout);
    w.begin_object();
    w.key("color");
    w.begin_array();
    for (const int channel : {1, 2, 3}) {
        // Each array element is announced with item() and each object member with a key call
        // before its value; the sample never writes a comma or line break itself.
        w.item();
        w.unsigned_integer(channel);
    }
    w.end_array();
    w.key("pos");
    w.begin_array();
    w.item();
    w.number(0.5f);
    w.item();
    w.number(-2.0f);
    w.end_array();
    w.key("none");
    w.begin_array();
    w.end_array();
    w.key("fields");
    w.begin_object();
    w.end_object();
    w.key("card");
    w.begin_object();
    // This key holds a quotation mark, so it goes through text_key, which has to escape it.
    w.text_key("a\"b");
    w.boolean(true);
    w.key("n");
    w.null();
    w.end_object();
    w.end_object();
    return out;
}

TEST(JsonWriter, WritesBothLayouts) {
    EXPECT_EQ(
        sample(Layout::compact),
        R"({"color":[1,2,3],"pos":[0.5,-2.0],"none":[],"fields":{},"card":{"a\"b":true,"n":null}})");
    EXPECT_EQ(sample(Layout::indented), R"({
  "color": [
    1,
    2,
    3
  ],
  "pos": [
    0.5,
    -2.0
  ],
  "none": [],
  "fields": {},
  "card": {
    "a\"b": true,
    "n": null
  }
})");
}

TEST(JsonWriter, WritesNullForANumberThatIsNotFinite) {
    std::string out;
    JsonWriter w(out, Layout::compact);
    w.begin_array();
    for (const float value :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        w.item();
        // JSON has no spelling for NaN or infinity. The writer puts null in their place and the
        // array stays well formed.
        w.number(value);
    }
    w.end_array();
    EXPECT_EQ(out, "[null,null,null]");
}

}  // namespace
}  // namespace tav
