#include "platform/sha256.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/platform/test_files.h"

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

TEST(Sha256, AFileIsDigestedAcrossReadBlocksAndAMissingOneMatchesNothing) {
    test::TempDir temp;
    std::string bytes((std::size_t{2} << 20) + 3, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 4096);
    test::write_file(temp.path() / "download", bytes);
    EXPECT_EQ(sha256_file_hex(temp.path() / "download"), sha256_hex(bytes));
    test::write_file(temp.path() / "empty", "");
    EXPECT_EQ(sha256_file_hex(temp.path() / "empty"), sha256_hex(""));
    EXPECT_EQ(sha256_file_hex(temp.path() / "missing"), "");
}

}  // namespace
}  // namespace tav
