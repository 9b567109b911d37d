#include <algorithm>
#include <chrono>
#include <limits>

#include <gtest/gtest.h>

#include "direction/auto_direct.h"
#include "direction/production_review.h"
#include "tests/direction/direction_workload.h"

namespace tav {
namespace {

// Seconds of auto-direct (bold, on a copy) and the review of the result, the best of three.
double direct_and_review_secs(const Project& project) {
    double best = std::numeric_limits<double>::infinity();
    for (int round = 0; round < 3; ++round) {
        Project copy = project;
        const auto start = std::chrono::steady_clock::now();
        apply_direction(copy, true);
        const Review review = review_project(copy);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(review.issues.empty());
        best = std::min(best, took.count());
    }
    return best;
}

TEST(DirectionScale, AutoDirectAndReviewStayLinear) {
    const double small = direct_and_review_secs(testing::direction_workload(20'000));
    const double large = direct_and_review_secs(testing::direction_workload(100'000));
    // Five times the items: about five times the time, more once the items outgrow the caches; a
    // quadratic step would take twenty-five.
    EXPECT_LT(large, 15.0 * small + 0.05)
        << small << " s for 20,000 items, " << large << " s for 100,000";
}

}  // namespace
}  // namespace tav
