/*
 * Checks the shape of new_session_id's result: lowercase hex digits only, ending in the counter
 * padded to at least four digits.
 */
#include "mcp/protocol/session_id.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace tav {
namespace {

struct SessionIdCase {
    uint64_t counter;
    const char* ending;
    std::size_t length;
};

TEST(SessionId, HashDigitsThenTheCounterInHex) {
    // Sixteen digits precede the counter: 0xabc pads to 0abc, 20 in all, while 0x10000 needs five
    // and makes 21.
    const SessionIdCase cases[] = {
        {1, "0001", 20}, {0xabc, "0abc", 20}, {0xffff, "ffff", 20}, {0x10000, "10000", 21}};
    for (const SessionIdCase& c : cases) {
        const std::string id = new_session_id(c.counter);
        EXPECT_EQ(id.size(), c.length) << id;
        EXPECT_TRUE(id.ends_with(c.ending)) << id;
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    }
}

}  // namespace
}  // namespace tav
