/*
 * Checks float to integer casts that cut toward zero, clamp to the target's range and turn NaN
 * into 0, where a plain cast would be undefined for values out of range.
 */
#include "base/saturate.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(SaturateCast, TruncatesSaturatesAndMapsNanToZero) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(saturate_cast<int32_t>(2.9f), 2);
    EXPECT_EQ(saturate_cast<int32_t>(-2.9f), -2);
    EXPECT_EQ(saturate_cast<int32_t>(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(saturate_cast<int32_t>(inf), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(saturate_cast<int32_t>(-inf), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(saturate_cast<int32_t>(3.0e9f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(saturate_cast<uint8_t>(-1.0f), 0);
    EXPECT_EQ(saturate_cast<uint8_t>(300.0), 255);
    // The largest uint32_t fits a double exactly; as a float it would round up to 4294967296.
    EXPECT_EQ(saturate_cast<uint32_t>(4294967295.0), 4294967295u);
    EXPECT_EQ(saturate_cast<int64_t>(9.3e18f), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(saturate_cast<uint64_t>(1.0e20), std::numeric_limits<uint64_t>::max());
}

}  // namespace
}  // namespace tav
