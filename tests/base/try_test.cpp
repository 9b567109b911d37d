/*
 * Checks TAV_TRY, which gives the value of a std::expected or returns its error from the enclosing
 * function. The sum helper chains three uses of it, and a call counter shows how far it got and
 * that no operand was evaluated twice.
 */
#include "base/try.h"

#include <expected>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace tav {
namespace {

using Result = std::expected<std::unique_ptr<int>, std::string>;

// Counts the call before it can fail, so failed reads are counted too.
Result number(int value, int& calls) {
    ++calls;
    if (value < 0) return std::unexpected("negative " + std::to_string(value));
    return std::make_unique<int>(value);
}

std::expected<void, std::string> check(bool ok) {
    if (!ok) return std::unexpected("not ok");
    return {};
}

// Adds two numbers read through TAV_TRY; the first failure is the result.
std::expected<int, std::string> sum(int a, int b, bool ok, int& calls) {
    // The void case: there is no value to take, only an error to pass on.
    TAV_TRY(check(ok));
    auto first = TAV_TRY(number(a, calls));
    Result second = number(b, calls);
    auto taken = TAV_TRY(second);  // a named result is moved from
    return *first + *taken;
}

TEST(Try, GivesTheValueOrReturnsTheFirstFailureEvaluatingOnce) {
    struct Case {
        int a, b;
        bool ok;
        std::expected<int, std::string> result;
        int calls;
    };
    // The last column is the number of reads: a failure in the first read gives 1, in the second
    // 2, and a failed check gives 0 because it comes before both.
    const Case cases[] = {
        {2, 3, true, 5, 2},
        {-1, 3, true, std::unexpected("negative -1"), 1},
        {2, -7, true, std::unexpected("negative -7"), 2},
        {2, 3, false, std::unexpected("not ok"), 0},
    };
    for (const Case& c : cases) {
        int calls = 0;
        EXPECT_EQ(sum(c.a, c.b, c.ok, calls), c.result) << c.a << " " << c.b;
        EXPECT_EQ(calls, c.calls) << c.a << " " << c.b;
    }
}

}  // namespace
}  // namespace tav
