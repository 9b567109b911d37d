/*
 * Checks the 64-bit FNV-1a hash against known values, including an embedded zero byte, and that it
 * can be fed in pieces.
 */
#include "base/fnv1a.h"

#include <cstdint>
#include <string_view>

#include <gtest/gtest.h>

namespace tav {
namespace {

// The published test vectors of 64-bit FNV-1a.
TEST(Fnv1a, PublishedValuesAndPiecesInOrder) {
    struct Case {
        std::string_view bytes;
        uint64_t hash;
    };
    const Case cases[] = {
        {"", 0xcbf29ce484222325},
        {"a", 0xaf63dc4c8601ec8c},
        {"foobar", 0x85944171f73967e8},
        {std::string_view("\0", 1), 0xaf63bd4c8601b7df},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fnv1a(fnv1a_basis, c.bytes), c.hash) << c.bytes;
    }
    // The hash of "foo" goes in as the starting state for "bar", which gives the hash of "foobar".
    EXPECT_EQ(fnv1a(fnv1a(fnv1a_basis, "foo"), "bar"), 0x85944171f73967e8);
    static_assert(fnv1a(fnv1a_basis, "a") == 0xaf63dc4c8601ec8c);
}

}  // namespace
}  // namespace tav
