#include "platform/sha256.h"

#include <string>

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(Sha256, GivesTheStandardDigestsInLowerCaseHex) {
    const struct {
        std::string bytes;
        std::string digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string("\0\xff", 2),
         "06eb7d6a69ee19e5fbdf749018d3d2abfa04bcbd1365db312eb86dc7169389b8"},
    };
    for (const auto& [bytes, digest] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(sha256_hex(bytes), digest);
    }
}

}  // namespace
}  // namespace tav
