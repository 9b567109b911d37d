#include "app/search_cache.h"

#include <string_view>

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(SearchCache, OneCacheFollowsEachSearchInTurn) {
    // In the order typed into one field: a search that lower-cases like the last one, one that
    // only changes case, and a return to nothing must each give their own lower case.
    const struct {
        std::string_view search;
        std::string_view lower;
    } steps[] = {
        {"", ""},         {"BULB", "bulb"}, {"BULB", "bulb"}, {"Bulb", "bulb"}, {"bulb ", "bulb "},
        {"ÜBER", "über"}, {"über", "über"}, {"İ", "i\u0307"}, {"", ""},         {"Tech", "tech"},
    };
    SearchCache cache;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.search);
        EXPECT_EQ(lower_search(cache, step.search), step.lower);
    }
}

}  // namespace
}  // namespace tav
