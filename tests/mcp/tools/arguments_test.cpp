/*
 * Tables of JSON arguments with the value each reader has to take from them. The readers that look
 * up a key give an empty optional for a missing key or a value of the wrong type, and
 * parse_color_value does the same for a value that is no colour, so bad input is never an
 * exception here. hand_photo_tip instead fills in a default. Rows are kept as raw text and parsed
 * in the loop, because 2 and 2.0 differ only in how they are written.
 */
#include "mcp/tools/arguments.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using nlohmann::json;

// Text is taken exactly as it stands: an empty string is present, not absent, spaces stay, and a
// number is not turned into text.
TEST(ArgString, Table) {
    struct Case {
        const char* args;
        std::optional<std::string> title;
    };
    const Case cases[] = {
        {R"({"title": "Hi"})", "Hi"},
        {R"({"title": ""})", ""},
        {R"({"title": "  spaced  "})", "  spaced  "},
        {R"({"title": 5})", std::nullopt},
        {R"({"title": null})", std::nullopt},
        {R"({"title": ["a"]})", std::nullopt},
        {R"({"Title": "case counts"})", std::nullopt},
        {R"({})", std::nullopt},
        {R"(["title"])", std::nullopt},
        {R"("title")", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(arg_string(json::parse(c.args), "title"), c.title) << c.args;
}

TEST(ArgNumber, Table) {
    struct Case {
        const char* args;
        std::optional<float> size;
    };
    // The expected values are the nearest 32-bit floats, compared exactly. 18446744073709551615 is
    // the largest unsigned 64-bit integer and rounds up to 2^64; 3e38 still fits below the float
    // limit of about 3.4e38.
    const Case cases[] = {
        {R"({"size": 12})", 12.0f},
        {R"({"size": -3})", -3.0f},
        {R"({"size": 1.1})", 1.1f},
        {R"({"size": 0.1})", 0.1f},
        {R"({"size": 18446744073709551615})", 18446744073709551615.0f},
        {R"({"size": 3e38})", 3e38f},
        // Too large for a finite 32-bit float: absent, like a value of the wrong type.
        {R"({"size": 1e39})", std::nullopt},
        {R"({"size": -1e39})", std::nullopt},
        {R"({"size": 1e300})", std::nullopt},
        {R"({"size": "12"})", std::nullopt},
        {R"({"size": true})", std::nullopt},
        {R"({"size": null})", std::nullopt},
        {R"({})", std::nullopt},
        {R"(12)", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(arg_number(json::parse(c.args), "size"), c.size) << c.args;
}

TEST(ArgIndex, Table) {
    struct Case {
        const char* args;
        std::optional<std::size_t> index;
    };
    // The kind of JSON number decides, not its value: 2.0 and 1e2 are whole, but they parse as
    // floating point and so give no index.
    const Case cases[] = {
        {R"({"index": 0})", 0},
        {R"({"index": 2})", 2},
        {R"({"index": 2.0})", std::nullopt},
        {R"({"index": -1})", std::nullopt},
        {R"({"index": "2"})", std::nullopt},
        {R"({"index": null})", std::nullopt},
        {R"({"index": 1e2})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(arg_index(json::parse(c.args), "index"), c.index) << c.args;
}

TEST(ParseColorValue, Table) {
    struct Case {
        const char* value;
        std::optional<Rgb> colour;
    };
    // Hex pairs are read in either case: 1a, 2B, 3c give 26, 43, 60. The leading # may be missing
    // or repeated before six digits, but a board's name takes neither a # nor a space. An array
    // needs exactly three integers from 0 to 255, so 1.0 is refused as well as 1.5.
    const Case cases[] = {
        {R"("#1a2B3c")", Rgb{26, 43, 60}},
        {R"("1a2b3c")", Rgb{26, 43, 60}},
        {R"("##1a2b3c")", Rgb{26, 43, 60}},
        {R"("#FFFFFF")", Rgb{255, 255, 255}},
        {R"("#abc")", std::nullopt},
        {R"("#zzzzzz")", std::nullopt},
        {R"("#1a2b3c ")", std::nullopt},
        {R"("")", std::nullopt},
        {R"("#")", std::nullopt},
        {R"("Chalkboard")", Rgb{38, 66, 52}},
        {R"("CHALKBOARD")", Rgb{38, 66, 52}},
        {R"("whiteboard")", Rgb{255, 255, 255}},
        {R"("Paper")", Rgb{250, 244, 228}},
        {R"("blackboard")", Rgb{32, 34, 38}},
        {R"("BluePrint")", Rgb{28, 70, 130}},
        {R"("#paper")", std::nullopt},
        {R"(" paper")", std::nullopt},
        {R"([255, 0, 10])", Rgb{255, 0, 10}},
        {R"([0, 0, 0])", Rgb{0, 0, 0}},
        // A channel above 255 gives none: it is not wrapped.
        {R"([256, 0, 0])", std::nullopt},
        {R"([1.5, 0, 0])", std::nullopt},
        {R"([1.0, 0, 0])", std::nullopt},
        {R"([-1, 0, 0])", std::nullopt},
        {R"([1e2, 0, 0])", std::nullopt},
        {R"(["1", 0, 0])", std::nullopt},
        {R"([1, 2])", std::nullopt},
        {R"([1, 2, 3, 4])", std::nullopt},
        {R"(true)", std::nullopt},
        {R"(null)", std::nullopt},
        {R"(16777215)", std::nullopt},
        {R"({"r": 1, "g": 2, "b": 3})", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_color_value(json::parse(c.value)), c.colour) << c.value;
}

TEST(HandPhotoTip, Table) {
    struct Case {
        const char* value;
        Vec2 tip;
    };
    // Each coordinate falls back to 0.08 on its own, so [1, "a"] keeps its 1. An array of one
    // number loses even that number: [0.5] gives the default for both. A value above 1, such as 2,
    // is not clamped.
    const Case cases[] = {
        {R"([0.25, 0.5])", {0.25f, 0.5f}}, {R"([1, "a"])", {1.0f, 0.08f}},
        {R"([null, 2])", {0.08f, 2.0f}},   {R"([1e39, 0.5])", {0.08f, 0.5f}},
        {R"([0.5])", {0.08f, 0.08f}},      {R"("tip")", {0.08f, 0.08f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hand_photo_tip(json::parse(c.value)), c.tip) << c.value;
}

TEST(PictureErrorMessage, NamesTheDecodersWords) {
    EXPECT_EQ(picture_error_message("unknown format"), "Can't open the picture: unknown format");
}

}  // namespace
}  // namespace tav
