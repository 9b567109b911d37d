#pragma once

#include <gtest/gtest.h>

#include "base/geometry.h"

namespace tav::test {

// Both coordinates within `tolerance` of the expected point.
inline void expect_near(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace tav::test
