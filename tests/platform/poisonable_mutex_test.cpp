#include "platform/poisonable_mutex.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(PoisonableMutex, OnlyAHolderLeftByAnExceptionMarksIt) {
    PoisonableMutex mutex;
    { const PoisonableMutex::Guard hold(mutex); }
    EXPECT_FALSE(mutex.broken());

    EXPECT_THROW(
        {
            const PoisonableMutex::Guard hold(mutex);
            throw std::runtime_error("fault");
        },
        std::runtime_error);
    EXPECT_TRUE(mutex.broken());

    // Still taken and released as usual, and the mark stays.
    for (int i = 0; i < 2; ++i) {
        const PoisonableMutex::Guard hold(mutex);
        EXPECT_TRUE(hold.broken());
    }
}

// A guard made while another exception is already unwinding (in a destructor) marks the mutex
// only when a new exception leaves its own region.
TEST(PoisonableMutex, AGuardInsideAnUnwindCountsOnlyItsOwnException) {
    PoisonableMutex mutex;
    struct LocksWhileUnwinding {
        PoisonableMutex& mutex;
        ~LocksWhileUnwinding() { const PoisonableMutex::Guard hold(mutex); }
    };
    EXPECT_THROW(
        {
            const LocksWhileUnwinding locks{mutex};
            throw std::runtime_error("elsewhere");
        },
        std::runtime_error);
    EXPECT_FALSE(mutex.broken());
}

}  // namespace
}  // namespace tav
