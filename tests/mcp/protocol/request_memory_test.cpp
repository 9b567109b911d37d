#include "mcp/protocol/request_memory.h"

#include <chrono>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

namespace tav {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Shares are taken while there is room, waited for until their deadline, refused at once when
// larger than the whole budget, and given back as they shrink, move and end.
TEST(MemoryBudget, ReservesWaitsAndGivesBack) {
    MemoryBudget budget(100);
    EXPECT_EQ(budget.reserve(101, Clock::now() + 10s).error(), MemoryBudget::Refusal::too_large);

    auto first = budget.reserve(60, Clock::now());
    ASSERT_TRUE(first);
    EXPECT_EQ(budget.reserve(50, Clock::now() + 20ms).error(), MemoryBudget::Refusal::busy);
    first->shrink_to(50);
    first->shrink_to(70);  // never grows
    EXPECT_EQ(first->bytes(), 50u);
    EXPECT_EQ(budget.free_bytes(), 50u);

    auto second = budget.reserve(50, Clock::now());
    ASSERT_TRUE(second);
    std::jthread release([held = std::move(*first)]() mutable {
        std::this_thread::sleep_for(50ms);
        held = {};
    });
    auto third = budget.reserve(40, Clock::now() + 10s);  // waits for the release
    ASSERT_TRUE(third);
    EXPECT_EQ(budget.free_bytes(), 10u);
    *second = std::move(*third);
    EXPECT_EQ(budget.free_bytes(), 60u);
    second->shrink_to(0);
    EXPECT_EQ(budget.free_bytes(), 100u);
}

}  // namespace
}  // namespace tav
