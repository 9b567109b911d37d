#include "render/drawing_progress.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/recording.h"

namespace tav::drawing_progress_test {
namespace {

constexpr gfx::Color32 ink{0, 0, 0, 255};

gfx::Painter painter() {
    return gfx::Painter({{-1e4f, -1e4f}, {1e4f, 1e4f}}, 1.0f);
}

// Pauses (0, 10), costs ((0, 10), (0, 5)), draws (15, 10), total 35.
const StrokeTiming two_strokes{{0, 10}, {{0, 10}, {0, 5}}, {15, 10}, 35};
const std::vector<PenStroke> two_lines{{{0, 0}, {10, 0}}, {{40, 0}, {45, 0}}};

TEST(DrawingProgress, LocatesThePen) {
    struct Case {
        float progress;
        PenState state;
        std::size_t stroke;
        std::size_t point;
        float fraction;
    };
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.2f, PenState::Drawing, 0, 0, 0.2f},    // r 7, resting done after 5
        {0.5f, PenState::Travel, 1, 0, 0.25f},    // r 17.5: 2.5 into the pause of 10
        {0.9f, PenState::Drawing, 1, 0, 0.3f},    // r 31.5: 1.5 along a segment costing 5
        {0.0f, PenState::Drawing, 0, 0, 0.0f},    // resting at the first point
        {-3.0f, PenState::Drawing, 0, 0, 0.0f},   // before the start acts as the start
        {nan, PenState::Drawing, 0, 0, 0.0f},     // NaN has not started
        {0.99f, PenState::Drawing, 1, 0, 0.93f},  // r 34.65: 4.65 along
        {1.0f, PenState::Done, 0, 0, 0.0f},      {7.0f, PenState::Done, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        const PenPosition pen = locate_pen(two_strokes, c.progress);
        EXPECT_EQ(pen.state, c.state);
        if (c.state == PenState::Done) continue;
        EXPECT_EQ(pen.stroke, c.stroke);
        EXPECT_EQ(pen.point, c.point);
        EXPECT_NEAR(pen.fraction, c.fraction, 1e-5f);
    }
    EXPECT_EQ(locate_pen(StrokeTiming{}, 0.5f).state, PenState::Done);
}

TEST(DrawingProgress, FindsThePointPassedOnLongStrokes) {
    const std::vector<PenStroke> zigzag{{{0, 0}, {10, 0}, {10, 10}, {20, 10}}};
    const StrokeTiming timing = time_strokes(zigzag);  // costs 0, 14.5, 33.5, 48
    const float at = (5 + 20.0f) / timing.total;       // 20 units along: 5.5 past point 1
    const PenPosition pen = locate_pen(timing, at);
    EXPECT_EQ(pen.point, 1u);
    EXPECT_NEAR(pen.fraction, 5.5f / 19.0f, 1e-4f);
}

struct Painted {
    std::optional<Vec2> tip;
    std::vector<gfx::Mesh> meshes;
    std::vector<gfx::CircleShape> circles;
};

Painted paint(const std::vector<PenStroke>& strokes, const StrokeTiming& timing, float progress,
              float width = 4) {
    gfx::Painter p = painter();
    const auto tip = paint_drawing_progress(
        p, strokes, timing, progress,
        [](Vec2 q) {
            return Vec2{q.x * 2, q.y * 2 + 100};
        },
        width, ink,
        [](std::size_t i) {
            return StrokeStyle{.wobble = std::nullopt,
                               .end_width = 0.45f + 0.1f * i,
                               .taper_start = true,
                               .taper_end = true};
        },
        14.0f);
    return {tip, gfx::shapes_of<gfx::Mesh>(p), gfx::shapes_of<gfx::CircleShape>(p)};
}

TEST(DrawingProgress, PaintsDoneStrokesWholeAndTheCurrentUpToThePen) {
    // Progress 0.2: the first stroke's first point and a fifth of the way to its second.
    const Painted partial = paint(two_lines, two_strokes, 0.2f);
    ASSERT_EQ(partial.meshes.size(), 1u);
    ASSERT_EQ(partial.meshes[0].vertices.size(), 8u);
    ASSERT_TRUE(partial.tip);
    EXPECT_NEAR(partial.tip->x, 4, 1e-5f);
    EXPECT_NEAR(partial.tip->y, 100, 1e-5f);
    // No end taper under the pen: the end is full width (half core 2 - 0.5).
    EXPECT_NEAR(partial.meshes[0].vertices[6].pos.y - 100, 1.5f, 1e-5f);
    EXPECT_NEAR(partial.meshes[0].vertices[2].pos.y - 100, 0.4f, 1e-5f);

    // Progress 1: both strokes whole, each with its own style, the tip at the very end.
    const Painted done = paint(two_lines, two_strokes, 1.0f);
    ASSERT_EQ(done.meshes.size(), 2u);
    EXPECT_NEAR(done.meshes[1].vertices[6].pos.y - 100, 0.55f * 2 - 0.5f, 1e-5f);
    EXPECT_EQ(done.tip, (Vec2{90, 100}));

    // Progress 0.9: the first stroke whole, the second a part.
    const Painted later = paint(two_lines, two_strokes, 0.9f);
    ASSERT_EQ(later.meshes.size(), 2u);
    EXPECT_NEAR(later.tip->x, 83, 1e-4f);
}

TEST(DrawingProgress, PenTouchesDownWithADot) {
    const Painted start = paint(two_lines, two_strokes, 0.0f, 4);
    EXPECT_TRUE(start.meshes.empty());
    ASSERT_EQ(start.circles.size(), 1u);
    EXPECT_EQ(start.circles[0].center, (Vec2{0, 100}));
    EXPECT_EQ(start.tip, (Vec2{0, 100}));
    EXPECT_TRUE(paint(two_lines, two_strokes, 0.0f, 1.5f).circles.empty());
}

TEST(DrawingProgress, PenHopsBetweenStrokes) {
    // Progress 0.5: a quarter of the way through the hop from (10, 0) to (40, 0).
    const Painted hop = paint(two_lines, two_strokes, 0.5f);
    ASSERT_EQ(hop.meshes.size(), 1u);
    const float s = 0.25f * 0.25f * (3 - 0.5f);
    const float lift = std::fmin(0.18f * 30, 14.0f);
    ASSERT_TRUE(hop.tip);
    EXPECT_NEAR(hop.tip->x, (10 + 30 * s) * 2, 1e-4f);
    EXPECT_NEAR(hop.tip->y, 100 - std::sin(3.14159265f * 0.25f) * lift * 2, 1e-4f);
    // The lift never exceeds the hop cap; the hop starts and lands on the strokes.
    const std::vector<PenStroke> far{{{0, 0}, {1, 0}}, {{1001, 0}, {1002, 0}}};
    const StrokeTiming timing = time_strokes(far);
    const float pause_start = timing.draws[0] / timing.total;
    const float pause_end = (timing.draws[0] + timing.pauses[1]) / timing.total;
    const float mid = (pause_start + pause_end) / 2;
    EXPECT_NEAR(paint(far, timing, mid).tip->y, 100 - 14 * 2, 1e-2f);
    EXPECT_NEAR(paint(far, timing, pause_start).tip->x, 2, 1e-3f);
    EXPECT_NEAR(paint(far, timing, std::nextafter(pause_end, 0.0f)).tip->x, 2002, 1.0f);
    const Painted landed = paint(far, timing, pause_end + 1e-6f);
    EXPECT_EQ(landed.circles.size(), 1u) << "the resting dot";
}

TEST(DrawingProgress, NothingToPaint) {
    const Painted empty = paint({}, time_strokes({}), 0.5f);
    EXPECT_FALSE(empty.tip);
    EXPECT_TRUE(empty.meshes.empty() && empty.circles.empty());
    // A first stroke with a pause (a timing made elsewhere) puts the tip on its first point.
    const StrokeTiming waiting{{10}, {{0, 10}}, {15}, 25};
    EXPECT_EQ(paint({{{1, 2}, {3, 2}}}, waiting, 0.1f).tip, (Vec2{2, 104}));
    // A stroke without points, timed as such, is skipped without a tip of its own.
    const std::vector<PenStroke> holed{{{0, 0}, {10, 0}}, {}};
    EXPECT_EQ(paint(holed, time_strokes(holed), 0.9f).tip, (Vec2{20, 100}));
    EXPECT_EQ(paint(holed, time_strokes(holed), 1.0f).tip, (Vec2{20, 100}));
    // A timing of more strokes than the list is done once the list's strokes are.
    const Painted short_list = paint({two_lines[0]}, two_strokes, 0.9f);
    EXPECT_EQ(short_list.meshes.size(), 1u);
    EXPECT_EQ(short_list.tip, (Vec2{20, 100}));
}

}  // namespace
}  // namespace tav::drawing_progress_test
