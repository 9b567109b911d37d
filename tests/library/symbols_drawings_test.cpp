/*
 * Checks the Symbols drawings in the finished catalogue: their order and sizes, chosen points, and
 * the properties that a table of points cannot show, such as symmetry, the timing across joined
 * curves and fills that differ from the outline. Several outlines are built from lines and curves
 * laid end to end, and each curve brings its own first point. The repeated points this leaves
 * behind run through the tests: they shift the indices in the point table, and the timing must not
 * charge for them.
 */
#include <algorithm>
#include <cmath>
#include <iterator>

#include <gtest/gtest.h>

#include "library/drawing_library.h"
#include "tests/library/drawing_checks.h"

namespace tav {
namespace {

using test::copy_of;
using test::DrawingRow;
using test::last_point;
using test::NamedPoint;
using test::PenPause;

// Looks a drawing up by name and always yields a usable reference. An unknown name is recorded as
// a failure, but the test goes on with an empty item, because the fatal checks of GoogleTest
// cannot be used in a function that returns a value. Callers must therefore check sizes or use
// at() before they read strokes or fills; at() throws on the empty item, where [] would read out
// of bounds. The empty item is static so that the reference outlives the call.
const LibraryItem& drawing(std::string_view name) {
    const LibraryItem* item = find_drawing(name);
    EXPECT_NE(item, nullptr) << name;
    static const LibraryItem missing{};
    return item != nullptr ? *item : missing;
}

TEST(SymbolsDrawings, EveryDrawingInOrderWithItsStrokesAndFills) {
    // The long counts are sums of pieces. The shield has three line points, two curves of 25 and
    // two more line points: 55. The bell has its start, a curve of 25, a half-turn arc of 1377,
    // another curve of 25 and the closing point: 1429. A sparkle has four tips, four inner corners
    // and the repeated start: 9.
    const DrawingRow rows[] = {
        {"Warning sign", "Symbols", {4, 2, 2752}, {copy_of(0)}},
        {"Shield", "Symbols", {55, 3}, {copy_of(0)}},
        {"Bell", "Symbols", {1429, 2752, 2}, {copy_of(0)}},
        {"Key", "Symbols", {2752, 2752, 2, 2, 2}, {copy_of(0)}},
        {"Gift", "Symbols", {5, 5, 2, 25, 25}, {copy_of(0), copy_of(1)}},
        {"Sparkle", "Symbols", {9, 9, 9}, {copy_of(0)}},
        {"Diamond gem", "Symbols", {6, 2, 5}, {5}},
        {"Badge", "Symbols", {2752, 11, 5, 5}, {copy_of(1)}},
    };
    const std::size_t first = test::expect_group(rows);
    // Straight after the Learning drawings, and no later drawing is a symbol.
    const std::span<const LibraryItem> catalogue = drawing_library();
    // These two are fatal because first - 1 would wrap around at 0, and the loop below must start
    // inside the catalogue or at its end.
    ASSERT_GT(first, 0u);
    ASSERT_LE(first + std::size(rows), catalogue.size());
    EXPECT_EQ(catalogue[first - 1].name, "Question mark");
    for (std::size_t i = first + std::size(rows); i < catalogue.size(); ++i)
        EXPECT_NE(catalogue[i].category, "Symbols") << catalogue[i].name;
}

TEST(SymbolsDrawings, PointsOfTheLinesAndGeneratedCurves) {
    const NamedPoint table[] = {
        {"Warning sign", 0, last_point, {100, 22}},
        {"Warning sign", 2, 0, {100, 138}},
        // The shield's outline: the curves repeat the points where they start.
        {"Shield", 0, 0, {100, 20}},
        {"Shield", 0, 2, {164, 104}},
        {"Shield", 0, 3, {164, 104}},
        {"Shield", 0, 27, {100, 184}},
        {"Shield", 0, 28, {100, 184}},
        {"Shield", 0, 52, {36, 104}},
        {"Shield", 0, 53, {32, 44}},
        {"Shield", 0, last_point, {100, 20}},
        // The bell's body: flared side, dome from (60, 90) over (100, 40), flared side, bottom.
        {"Bell", 0, 0, {40, 150}},
        {"Bell", 0, 1, {40, 150}},
        {"Bell", 0, 25, {60, 90}},
        {"Bell", 0, 26, {60, 90}},
        {"Bell", 0, 26 + 688, {100, 40}},
        {"Bell", 0, 1402, {140, 90}},
        {"Bell", 0, 1403, {140, 90}},
        {"Bell", 0, 1427, {160, 150}},
        {"Bell", 0, last_point, {40, 150}},
        {"Bell", 1, 0, {100, 154}},
        {"Key", 0, 0, {54, 68}},
        {"Key", 1, 0, {54, 88}},
        {"Gift", 3, 12, {70.5f, 41}},
        {"Gift", 3, last_point, {62, 60}},
        {"Gift", 4, 12, {129.5f, 41}},
        {"Gift", 4, last_point, {138, 60}},
        // The large star, from its top tip clockwise.
        {"Sparkle", 0, 0, {100, 30}},
        {"Sparkle", 0, 1, {118.38f, 81.62f}},
        {"Sparkle", 0, 2, {170, 100}},
        {"Sparkle", 0, 3, {118.38f, 118.38f}},
        {"Sparkle", 0, 4, {100, 170}},
        {"Sparkle", 0, 5, {81.62f, 118.38f}},
        {"Sparkle", 0, 6, {30, 100}},
        {"Sparkle", 0, 7, {81.62f, 81.62f}},
        {"Sparkle", 0, 8, {100, 30}},
        {"Sparkle", 1, 0, {160, 22}},
        {"Sparkle", 1, 1, {164.24f, 35.76f}},
        {"Sparkle", 1, 5, {155.76f, 44.24f}},
        {"Sparkle", 1, 8, {160, 22}},
        {"Sparkle", 2, 0, {40, 146}},
        {"Sparkle", 2, 3, {43.54f, 163.54f}},
        {"Sparkle", 2, 6, {26, 160}},
        {"Sparkle", 2, 7, {36.46f, 156.46f}},
        {"Badge", 0, 0, {100, 18}},
        {"Badge", 1, 0, {100, 30}},
        {"Badge", 3, 3, {112, 196}},
    };
    // The looser tolerance covers expected values rounded to two decimals: the large star's inner
    // corners lie at 100 plus or minus 18.3848, written as 118.38 and 81.62.
    test::expect_named_points(table, 0.01f);
}

TEST(SymbolsDrawings, ShieldIsSymmetricAboutTheMiddle) {
    // The right curve is points 3 to 27 and the left one 28 to 52, drawn upwards. Hence the
    // pairing 3 + k with 52 - k: k = 0 compares (164, 104) with (36, 104), and k = 24 compares the
    // two copies of the bottom tip.
    const PenStroke& outline = drawing("Shield").strokes.at(0);
    ASSERT_EQ(outline.size(), 55u);
    // Point k of the right curve mirrors point 24 - k of the left one.
    for (std::size_t k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        const Vec2 right = outline[3 + k];
        const Vec2 left = outline[52 - k];
        // Mirrored about x 100, two points have x values that add up to 200.
        EXPECT_NEAR(right.x + left.x, 200, 1e-3);
        EXPECT_NEAR(right.y, left.y, 1e-3);
    }
    // The shoulders are line points outside the curves, so the loop does not reach them.
    EXPECT_EQ(outline[1].y, outline[53].y);
}

TEST(SymbolsDrawings, JointsOfOutlinePiecesCostThePenNothing) {
    // The shield repeats a point where each curve starts, at 2 and 3 and at 27 and 28. The bell
    // does so at 0 and 1, 25 and 26, and 1402 and 1403.
    const struct {
        std::string_view name;
        std::size_t joints;
    } cases[] = {{"Shield", 2}, {"Bell", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LibraryItem& item = drawing(c.name);
        ASSERT_FALSE(item.strokes.empty());
        const PenStroke& outline = item.strokes[0];
        const std::vector<float>& costs = item.timing.costs.at(0);
        // There is one cost for each point, read here as a running total along the stroke, so a
        // free step shows as two equal neighbours.
        ASSERT_EQ(costs.size(), outline.size());
        std::size_t joints = 0;
        for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
            const float dx = outline[i + 1].x - outline[i].x;
            const float dy = outline[i + 1].y - outline[i].y;
            // Joints are found by distance and not by index. The limit is far below a real step:
            // even the dome's narrow radius of 40 gives steps of about 0.09.
            if (std::hypot(dx, dy) >= 1e-4f) continue;
            ++joints;
            // No length and no turn at either end.
            EXPECT_NEAR(costs[i + 1], costs[i], 1e-3) << "at point " << i;
        }
        // Without this count the test would pass on an outline that has no repeated points at all.
        EXPECT_EQ(joints, c.joints);
    }
}

TEST(SymbolsDrawings, FillsThatAreNotTheOutline) {
    // The gem's fill is a rhombus of its own; only its bottom corner is on the outline.
    const LibraryItem& gem = drawing("Diamond gem");
    ASSERT_EQ(gem.fills.size(), 1u);
    EXPECT_EQ(gem.fills[0], (PenStroke{{100, 24}, {168, 100}, {100, 176}, {32, 100}, {100, 24}}));
    EXPECT_EQ(gem.strokes.at(0),
              (PenStroke{{60, 40}, {140, 40}, {176, 80}, {100, 176}, {24, 80}, {60, 40}}));

    // The badge fills its star, not the medal; the medal spans y 18 to 158, the tails reach 196.
    const LibraryItem& badge = drawing("Badge");
    ASSERT_EQ(badge.strokes.size(), 4u);
    // The sizes are enough to tell the two apart: 11 points for the star, 2752 for the medal.
    EXPECT_NE(badge.fills.at(0).size(), badge.strokes[0].size());
    const auto [top, bottom] = std::ranges::minmax(badge.strokes[0], {}, &Vec2::y);
    EXPECT_NEAR(top.y, 18, 1e-3);
    EXPECT_NEAR(bottom.y, 158, 1e-3);
    // The lowest place on the screen is the largest y, so the search starts from 0 and goes up.
    float lowest = 0;
    for (const PenStroke& stroke : badge.strokes)
        for (const Vec2 p : stroke)
            lowest = std::max(lowest, p.y);
    EXPECT_EQ(lowest, 196);

    // The gift fills the box before the lid.
    const LibraryItem& gift = drawing("Gift");
    ASSERT_EQ(gift.fills.size(), 2u);
    EXPECT_EQ(gift.fills[0].front(), (Vec2{36, 88}));
    EXPECT_EQ(gift.fills[1].front(), (Vec2{28, 64}));
}

TEST(SymbolsDrawings, PenPausesBetweenStrokes) {
    // Each row names the stroke the pen is moving to. The pause is a third of the jump from the
    // end of the stroke before, but at least 8: the gem's jump of 53.81 gives 17.9382, while the
    // key's, from (54, 68) to (54, 88), would give 6.67 and is raised to 8.
    const PenPause table[] = {
        {"Warning sign", 1, 16},
        {"Warning sign", 2, 8},  // a short jump still pauses 8
        {"Shield", 1, 28.4800f},
        {"Key", 1, 8},
        {"Key", 2, 11.3920f},
        {"Gift", 2, 24},
        {"Gift", 3, 37.3333f},
        {"Gift", 4, 12.7366f},
        {"Diamond gem", 1, 17.9382f},
        {"Diamond gem", 2, 40.9010f},
        {"Badge", 1, 8},
        {"Badge", 2, 41.1231f},
        {"Badge", 3, 13.7437f},
    };
    test::expect_pen_pauses(table);
}

}  // namespace
}  // namespace tav
