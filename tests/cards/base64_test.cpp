#include "cards/base64.h"

#include <string_view>

#include <gtest/gtest.h>

namespace tav {
namespace {

std::span<const unsigned char> bytes_of(std::string_view text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

TEST(Base64, PadsEachTailLength) {
    const struct {
        std::string_view bytes;
        const char* encoded;
    } cases[] = {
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
    for (const auto& c : cases)
        EXPECT_EQ(base64_encode(bytes_of(c.bytes)), c.encoded) << c.encoded;
}

}  // namespace
}  // namespace tav
