#include "mcp/protocol/json_writer.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

using nlohmann::json;

std::string nlohmann_dump(const json& value, int indent) {
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

std::vector<std::string> awkward_texts() {
    std::vector<std::string> texts{
        "",
        "plain words",
        "\"quoted\" and back\\slash \\\" mixed",
        "/ stays",
        std::string("nul \0 inside", 12),
        "\x7f del",
        "caf\xc3\xa9 \xe2\x80\xa2 bullet \xf0\x9f\x8e\xa8 paint",
        "\xef\xbf\xbf last of the plane \xf4\x8f\xbf\xbf last code point",
        "lone continuation \x80 here",
        "bad lead \xff",
        "cut at the end \xe2\x80",
        "cut in the middle \xe2\x80x",
        "overlong \xc0\xaf slash",
        "overlong three \xe0\x80\xaf",
        "surrogate \xed\xa0\x80 half",
        "past U+10FFFF \xf4\x90\x80\x80",
        "\xf5\x80\x80\x80 no such lead",
        "mixed \xc3\xa9\xff\"\n\x01",
    };
    std::string controls;
    for (int byte = 0; byte < 0x20; ++byte)
        controls += static_cast<char>(byte);
    texts.push_back(controls);
    std::string all_bytes;
    for (int byte = 0; byte < 256; ++byte)
        all_bytes += static_cast<char>(byte);
    texts.push_back(all_bytes);
    texts.push_back(std::string(100000, 'a') + "\n" + std::string(100000, 'b'));
    // Every byte that needs an escape, and a few that don't, at each place within and across the
    // eight-byte words the plain runs are scanned in.
    std::string specials = controls + "\"\\\x7f\x21\x5b\x5d";
    for (const char special : specials) {
        for (std::size_t at = 0; at < 17; ++at) {
            std::string text(19, 'x');
            text[at] = special;
            texts.push_back(text);
        }
    }
    for (std::size_t at = 0; at < 17; ++at)
        texts.push_back(std::string(at, 'x') + "\xc3\xa9" + std::string(at, 'y'));
    return texts;
}

// Every text, alone and as a key, comes out as nlohmann writes it.
TEST(JsonWriter, StringsMatchNlohmannByteForByte) {
    for (const std::string& text : awkward_texts()) {
        std::string written;
        append_utf8_json_string(written, text);
        EXPECT_EQ(written, nlohmann_dump(json(text), -1)) << testing::PrintToString(text);

        const json keyed = {{text, text}};
        std::string object_written;
        append_json(object_written, keyed, 2);
        EXPECT_EQ(object_written, nlohmann_dump(keyed, 2)) << testing::PrintToString(text);
    }
}

// Whole documents, compact and indented, including the empty containers and numbers of every
// kind, which keep nlohmann's formatting.
TEST(JsonWriter, DocumentsMatchNlohmannByteForByte) {
    json document = {
        {"items",
         json::array({json::object(),
                      json::array(),
                      json::array({1, -2, 3.5, 1.100000023841858, 1e300, 5e-324, -0.0, nullptr,
                                   std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<double>::quiet_NaN(),
                                   -std::numeric_limits<double>::infinity()}),
                      // Whole numbers on both sides of the 15 digits written without exponent.
                      json::array({0.0, 5.0, -6440.0, 220.0, 1e14, 999999999999999.0, 1e15,
                                   -999999999999999.0, -1e15, 9007199254740992.0, 1e16, -1e300,
                                   0.6000000238418579, 4.099999904632568, -0.5e-5}),
                      {{"b", true}, {"a", false}, {"c", std::uint64_t{18446744073709551615u}}}})},
        {"text", "line one\nline \"two\"\t\xe2\x80\xa2"},
        {"nested", {{"deeper", {{"deepest", json::array({json::array({json::object()})})}}}}},
        {"bad", "\xff\xfe"},
    };
    // Many fractions, each written twice and some sharing the slot of a kept one.
    json fractions = json::array();
    for (int i = 0; i < 2000; ++i) {
        const double fraction = i * 0.37 - 100.0;
        fractions.push_back(fraction);
        fractions.push_back(static_cast<double>(static_cast<float>(fraction)));
        fractions.push_back(fraction);
    }
    document["fractions"] = std::move(fractions);
    // Deep enough that the indent runs past any run of spaces kept for it.
    json deep = json::array({1.5});
    for (int level = 0; level < 40; ++level)
        deep = {{"level", level}, {"inner", std::move(deep)}};
    for (const int indent : {-1, 0, 2, 4}) {
        for (const json* whole : std::initializer_list<const json*>{&document, &deep}) {
            std::string written;
            append_json(written, *whole, indent);
            EXPECT_EQ(written, nlohmann_dump(*whole, indent)) << "indent " << indent;
        }
    }
    for (const json& scalar : {json(nullptr), json(true), json(7), json(-0.5), json("x")}) {
        std::string written;
        append_json(written, scalar, 2);
        EXPECT_EQ(written, nlohmann_dump(scalar, 2));
    }
}

}  // namespace
}  // namespace tav
