/*
 * Holds the Base64 encoder and decoder to exact results. The encoding test and the decoding test
 * walk the same table, once in each direction, so a new row extends both. The refusal test has its
 * own inputs and pins the full wording of each error.
 */
#include "cards/base64.h"

#include <string_view>

#include <gtest/gtest.h>

namespace tav {
namespace {

std::span<const unsigned char> bytes_of(std::string_view text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// The row that starts with a zero byte gives its length, since a view made from a bare literal
// would stop at that byte.
const struct {
    std::string_view bytes;
    const char* encoded;
} round_trips[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {std::string_view("\x00\x01\x00\x00", 4), "AAEAAA=="},
    {"\xfb\xff\xbf", "+/+/"},
};

TEST(Base64, PadsEachTailLength) {
    for (const auto& c : round_trips)
        EXPECT_EQ(base64_encode(bytes_of(c.bytes)), c.encoded) << c.encoded;
}

TEST(Base64, DecodesWhatItEncodesIntoOneReusedBuffer) {
    // The leftover text makes a decoder that appends fail at once: the first row must leave the
    // buffer empty.
    std::string out = "left from before";
    for (const auto& c : round_trips) {
        const auto decoded = base64_decode(c.encoded, out);
        ASSERT_TRUE(decoded.has_value()) << c.encoded << ": " << decoded.error();
        EXPECT_EQ(out, c.bytes) << c.encoded;
    }
}

TEST(Base64, RefusesWhatIsNotStrictlyBase64) {
    // "Zh==" fails because h is 33, binary 100001, whose last four bits belong to no byte; "Zg=="
    // passes with g as 100000.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"Zg=", "The Base64 text is 3 characters long, which is not a multiple of four."},
        {"Zm9v\nYg=", "The Base64 text has a character outside its alphabet at offset 4."},
        {"Zm9vYg-_", "The Base64 text has a character outside its alphabet at offset 6."},
        {"Zm=v", "The Base64 text has a character outside its alphabet at offset 2."},
        {"Z===", "The Base64 text has a character outside its alphabet at offset 1."},
        {"====", "The Base64 text has a character outside its alphabet at offset 0."},
        {"Zh==", "The Base64 text ends in bits that aren't zero."},
        {"Zm9=", "The Base64 text ends in bits that aren't zero."},
    };
    std::string out;
    for (const auto& c : cases) {
        const auto decoded = base64_decode(c.text, out);
        ASSERT_FALSE(decoded.has_value()) << c.text;
        EXPECT_EQ(decoded.error(), c.error) << c.text;
    }
}

}  // namespace
}  // namespace tav
