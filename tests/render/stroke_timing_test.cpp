/*
 * Runs time_strokes over a table of small pen drawings and compares its four results with numbers
 * worked out by hand. Each point's cost builds on the one before it, a stroke's draw comes from
 * its last cost, and the total gathers the pauses and draws. The table covers straight lines,
 * corners, U-turns, repeated points and strokes with one point or none.
 */
#include "render/stroke_timing.h"

#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

struct TimingCase {
    const char* name;
    std::vector<PenStroke> strokes;
    std::vector<float> pauses;
    // Running sums, one entry per point starting at 0; a stroke without points still gets a single
    // 0. A U-turn at one end of a segment adds 9, so the four-point case goes 10 + 9 = 19, then 19
    // + 10 + 13.5 = 42.5, then 42.5 + 10 + 9 = 61.5.
    std::vector<std::vector<float>> costs;
    // The stroke's last cost plus 5, so a length of 10 gives 15 and an empty stroke 5.
    std::vector<float> draws;
    // All pauses and draws together, as in 0 + 15 + 10 + 15 = 40; with no strokes it is 1, not 0.
    float total;
};

TEST(StrokeTiming, WorkedExamples) {
    const TimingCase cases[] = {
        {"one straight stroke", {{{0, 0}, {10, 0}}}, {0}, {{0, 10}}, {15}, 15},
        {"next stroke 30 away pauses a third of it",
         {{{0, 0}, {10, 0}}, {{40, 0}, {50, 0}}},
         {0, 10},
         {{0, 10}, {0, 10}},
         {15, 15},
         40},
        {"next stroke 6 away pauses at least 8",
         {{{0, 0}, {10, 0}}, {{16, 0}, {26, 0}}},
         {0, 8},
         {{0, 10}, {0, 10}},
         {15, 15},
         38},
        {"next stroke from the same point still pauses 8",
         {{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}},
         {0, 8},
         {{0, 10}, {0, 10}},
         {15, 15},
         38},
        {"right angle: 4.5 for each end of a segment at the corner",
         {{{0, 0}, {10, 0}, {10, 10}}},
         {0},
         {{0, 14.5f, 29}},
         {34},
         34},
        {"U-turns at both ends of a segment add 13.5, not 18",
         {{{0, 0}, {10, 0}, {0, 0}, {10, 0}}},
         {0},
         {{0, 19, 42.5f, 61.5f}},
         {66.5f},
         66.5f},
        {"repeated points add neither length nor turn",
         {{{0, 0}, {10, 0}, {10, 0}, {10, 10}}},
         {0},
         {{0, 10, 10, 20}},
         {25},
         25},
        {"no strokes", {}, {}, {}, {}, 1},
        {"one point: a rest only", {{{3, 4}}}, {0}, {{0}}, {5}, 5},
        {"a stroke of no points, and the one after it, do not pause",
         {{{0, 0}, {10, 0}}, {}, {{40, 0}, {41, 0}}},
         {0, 0, 0},
         {{0, 10}, {0}, {0, 1}},
         {15, 5, 6},
         26},
        {"a lone point after a stroke pauses by the rule",
         {{{0, 0}, {10, 0}}, {{40, 0}}},
         {0, 10},
         {{0, 10}, {0}},
         {15, 5},
         30},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const StrokeTiming timing = time_strokes(c.strokes);
        ASSERT_EQ(timing.pauses.size(), c.pauses.size());
        ASSERT_EQ(timing.costs.size(), c.costs.size());
        ASSERT_EQ(timing.draws.size(), c.draws.size());
        // The pauses set the bound for costs and draws too, so a case must list equally many of
        // all three.
        for (std::size_t k = 0; k < c.pauses.size(); ++k) {
            EXPECT_FLOAT_EQ(timing.pauses[k], c.pauses[k]) << "stroke " << k;
            EXPECT_FLOAT_EQ(timing.draws[k], c.draws[k]) << "stroke " << k;
            ASSERT_EQ(timing.costs[k].size(), c.costs[k].size()) << "stroke " << k;
            for (std::size_t j = 0; j < c.costs[k].size(); ++j)
                EXPECT_FLOAT_EQ(timing.costs[k][j], c.costs[k][j])
                    << "stroke " << k << " point " << j;
        }
        EXPECT_FLOAT_EQ(timing.total, c.total);
    }
}

}  // namespace
}  // namespace tav
