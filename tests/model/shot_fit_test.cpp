#include "model/shot_fit.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "model/emphasis_reach.h"
#include "model/shapes_p.h"
#include "tests/model/fake_measure.h"

namespace tav {
namespace {

using testing::sized_item;

void expect_camera_set_near(const std::optional<Camera>& actual, const Camera& expected) {
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(actual->center.x, expected.center.x, 1e-2f);
    EXPECT_NEAR(actual->center.y, expected.center.y, 1e-2f);
    EXPECT_NEAR(actual->zoom, expected.zoom, 1e-4f);
}

// Pictures with the given boxes.
std::vector<Element> items_in(const std::vector<BoardRect>& boxes) {
    std::vector<Element> items;
    for (const BoardRect& b : boxes) {
        items.push_back(sized_item({(b.min_x + b.max_x) / 2, (b.min_y + b.max_y) / 2}, box_width(b),
                                   box_height(b)));
    }
    return items;
}

BoardRect union_of(const std::vector<BoardRect>& boxes) {
    BoardRect u = boxes.front();
    for (const BoardRect& b : boxes)
        u = united(u, b);
    return u;
}

TEST(ReframeShot, OneViewWhenTheContentFits) {
    struct Case {
        const char* name;
        Shape shape;
        bool captions;
        BoardRect content;
        float old_zoom;
        Camera view;
    };
    const Case cases[] = {
        // min(864 / 972, 1190.4 / 432): the content fits at 0.889, above 0.8 of the old zoom.
        {"tall 900 x 400", Shape::Tall, false, {90, 760, 990, 1160}, 1.0f, {{540, 1068}, 0.8889f}},
        // A tiny box is held to 1.45 times the old zoom.
        {"tiny", Shape::Wide, false, {955, 535, 965, 545}, 1.0f, {{960, 540}, 1.45f}},
        {"tiny, zoomed out", Shape::Wide, false, {955, 535, 965, 545}, 0.5f, {{960, 540}, 0.725f}},
        // Captions raise the safe bottom to 0.8: min(972, 810) / 583.2, and the view moves down.
        {"square captions", Shape::Square, true, {0, 0, 540, 540}, 1.0f, {{270, 306.72f}, 1.3889f}},
        // A zoom that is not a positive number counts as 1.
        {"zoom 0", Shape::Tall, false, {90, 760, 990, 1160}, 0.0f, {{540, 1068}, 0.8889f}},
        {"zoom NaN", Shape::Tall, false, {90, 760, 990, 1160}, NAN, {{540, 1068}, 0.8889f}},
        {"zoom inf", Shape::Tall, false, {90, 760, 990, 1160}, INFINITY, {{540, 1068}, 0.8889f}},
        {"zoom -2", Shape::Tall, false, {90, 760, 990, 1160}, -2.0f, {{540, 1068}, 0.8889f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float x = (c.content.min_x + c.content.max_x) / 2;
        std::vector<BoardRect> boxes{{x - 5, c.content.min_y, x + 5, c.content.min_y + 10},
                                     c.content,
                                     {x - 5, c.content.max_y - 10, x + 5, c.content.max_y}};
        std::vector<Element> items = items_in(boxes);
        items[2].move_secs = 0.1f;
        reframe_shot(c.captions, c.shape, items, 0, 2, boxes, c.content, c.old_zoom);
        for (const Element& e : items)
            expect_camera_set_near(e.camera, c.view);
        EXPECT_EQ(items[0].camera, items[2].camera);
        EXPECT_EQ(items[2].move_secs, 0.1f);
    }
}

TEST(ReframeShot, LoneItemGetsItsPlacedView) {
    // 2000 wide on Tall: fits at 0.4, below 0.8, so the item is fitted alone at
    // max(0.4, min(864 / 2400, 1.45)) = 0.4 and, with no earlier items, left where it is placed.
    const std::vector<BoardRect> boxes{{0, 350, 2000, 650}};
    std::vector<Element> items = items_in(boxes);
    reframe_shot(false, Shape::Tall, items, 0, 0, boxes, boxes[0], 1.0f);
    expect_camera_set_near(items[0].camera, {{1000, 740}, 0.4f});
}

TEST(ReframeShot, FramesTheMarksOfAnEmphasisedItem) {
    // A tall circled item fits the Wide safe area at 1080 / (760 × 1.08) ≈ 1.316; the circle runs
    // about 160 units beyond its top and bottom, more than that view leaves.
    const std::vector<BoardRect> boxes{{760, 160, 1160, 920}};
    struct Case {
        Emphasis emphasis;
        float above, below;  // what the emphasis paints beyond the box, board units
    };
    const Case cases[] = {
        {Emphasis::Circle, circle_radii({400, 760}, 12).h * 1.03f + 2.5f - 380,
         circle_radii({400, 760}, 12).h * 1.03f + 2.5f - 380},
        {Emphasis::Underline, 0, 8 + 2.5f + 2.5f},
        {Emphasis::Highlight, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enum_name(c.emphasis));
        std::vector<Element> items = items_in(boxes);
        items[0].emphasis = c.emphasis;
        reframe_shot(false, Shape::Wide, items, 0, 0, boxes, boxes[0], 1.0f);
        ASSERT_TRUE(items[0].camera);
        const Camera v = *items[0].camera;
        EXPECT_GE(boxes[0].min_y - c.above, v.center.y - 540 / v.zoom - 0.01f);
        EXPECT_LE(boxes[0].max_y + c.below, v.center.y + 540 / v.zoom + 0.01f);
    }
}

TEST(ReframeShot, EmptyOrOutOfRangeRunChangesNothing) {
    const std::vector<BoardRect> boxes{{0, 0, 100, 100}, {200, 0, 300, 100}};
    const std::vector<Element> before = items_in(boxes);
    struct Case {
        std::size_t first, last;
        std::size_t box_count;
    };
    const Case cases[] = {{1, 0, 2}, {0, 2, 2}, {0, 1, 1}};
    for (const Case& c : cases) {
        std::vector<Element> items = before;
        reframe_shot(false, Shape::Tall, items, c.first, c.last,
                     std::span(boxes).first(c.box_count), boxes[0], 1.0f);
        EXPECT_EQ(items, before) << c.first << ".." << c.last << " of " << c.box_count;
    }
}

TEST(ReframeShot, NewViewsTakeTheirMoveTimeFromThePauseBefore) {
    struct Case {
        const char* name;
        float second_x;
        float move, pause;
        float new_move, new_pause;
    };
    const Case cases[] = {
        // The second item fits the first one's safe area at the same zoom: it shares the view.
        {"shared view", 590, 0.2f, 0.6f, 0.2f, 0.6f},
        {"move 0.2 after 0.6", 3000, 0.2f, 0.6f, 0.45f, 0.35f},
        {"move 0.2 after 0.2", 3000, 0.2f, 0.2f, 0.35f, 0.05f},
        {"move long enough", 3000, 0.45f, 0.6f, 0.45f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BoardRect> boxes{{300, 850, 500, 950},
                                           {c.second_x - 100, 850, c.second_x + 100, 950}};
        std::vector<Element> items = items_in(boxes);
        items[0].pause_secs = c.pause;
        items[1].move_secs = c.move;
        // A content box 1200 wide fits Tall only at 0.67: every item is fitted on its own.
        reframe_shot(false, Shape::Tall, items, 0, 1, boxes, {0, 850, 1200, 950}, 1.0f);
        EXPECT_EQ(items[0].camera == items[1].camera, c.second_x == 590);
        EXPECT_NEAR(items[0].camera->zoom, 1.45f, 1e-6f);
        EXPECT_FLOAT_EQ(items[1].move_secs, c.new_move);
        EXPECT_FLOAT_EQ(items[0].pause_secs, c.new_pause);
        EXPECT_FLOAT_EQ(items[0].pause_secs + items[1].move_secs, c.pause + c.move);
    }
}

TEST(ReframeShot, WidensTheViewOverAnEarlierItemItWouldCut) {
    // On Tall the second picture's own view (zoom 1.241) cuts the first one at its left edge, and
    // neither nudge keeps the second inside the safe area. The view over both at
    // 864 / (870 × 1.2) = 0.8276 shows the first whole. The third is far away and cuts nothing.
    const std::vector<BoardRect> boxes{
        {0, 400, 300, 600}, {320, 400, 900, 600}, {1300, 400, 1500, 600}};
    std::vector<Element> items = items_in(boxes);
    reframe_shot(false, Shape::Tall, items, 0, 2, boxes, union_of(boxes), 1.0f);

    const BoardRect both{30, 400, 900, 600};  // the first one's core with the second's box
    expect_camera_set_near(items[1].camera,
                           frame_bounds_for_shape(false, Shape::Tall, both, 864.0f / (870 * 1.2f)));
    expect_camera_set_near(items[2].camera,
                           frame_bounds_for_shape(false, Shape::Tall, boxes[2], 1.45f));
    EXPECT_FLOAT_EQ(items[1].move_secs, 1.0f);  // long enough already
}

TEST(ReframeShot, ZoomsOutUntilAnEarlierTextShowsWhole) {
    // An earlier text counts with its whole box (−50..300). The view over it and the second
    // picture would need zoom 864 / (950 × 1.2) = 0.758, below 0.8 of the old zoom, so the view of
    // the picture zooms out by 0.94 a step until the nudge that brings the text in keeps the
    // picture inside: the fourth step. The drifted view's left edge then meets the text's.
    const std::vector<BoardRect> boxes{
        {-50, 400, 300, 600}, {320, 400, 900, 600}, {1300, 400, 1500, 600}};
    std::vector<Element> items = items_in(boxes);
    items[0] = testing::text_item({125, 500}, "text", 200);
    reframe_shot(false, Shape::Tall, items, 0, 2, boxes, union_of(boxes), 1.0f);

    float zoom = fit_zoom(Shape::Tall, false, 580, 200, 1.2f);
    for (int step = 0; step < 4; ++step)
        zoom *= 0.94f;
    expect_camera_set_near(items[1].camera,
                           {{-50 + 1080 / (2 * 1.06f * zoom), 500 + 96 / zoom}, zoom});
}

TEST(FitShotLayout, MovesCutItemsWhollyInOrOut) {
    struct Case {
        const char* name;
        Shape shape;
        Camera view;
        std::vector<BoardRect> cores;
        BoardRect target;
        Vec2 center;
    };
    const Camera wide{{960, 540}, 1.0f};
    const Camera tall{{540, 960}, 1.0f};
    // The drifted Wide view spans 960 ± 905.66 across: a core over 1800..2000 comes in by
    // 134.34 or goes out by 120.
    const BoardRect right_core{1800, 400, 2000, 600};
    const BoardRect left_core{-100, 400, 100, 600};
    const Case cases[] = {
        {"no earlier items", Shape::Wide, wide, {}, {500, 400, 700, 600}, {960, 540}},
        {"pushed out, the smaller move",
         Shape::Wide,
         wide,
         {right_core},
         {500, 400, 700, 600},
         {840, 540}},
        {"brought in when out would lose the target",
         Shape::Wide,
         wide,
         {right_core},
         {1500, 400, 1850, 600},
         {1094.34f, 540}},
        {"stays when neither keeps the target",
         Shape::Wide,
         wide,
         {right_core},
         {0, 400, 1950, 600},
         {960, 540}},
        {"left edge", Shape::Wide, wide, {left_core}, {500, 400, 700, 600}, {1060, 540}},
        // Largest moves of each kind: in by −154.34 (left), out by −120 (right); out is smaller.
        {"two cores", Shape::Wide, wide, {left_core, right_core}, {500, 400, 700, 600}, {840, 540}},
        {"core inside",
         Shape::Wide,
         wide,
         {{800, 400, 1000, 600}},
         {500, 400, 700, 600},
         {960, 540}},
        // Tall drifts about the aim point 96 units above the middle: the drifted view's bottom
        // is 1860.23, so a core down to 1950 comes in by 89.77 or goes out by 70.
        {"tall out",
         Shape::Tall,
         tall,
         {{440, 1850, 640, 1950}},
         {440, 800, 640, 1000},
         {540, 890}},
        {"tall in",
         Shape::Tall,
         tall,
         {{440, 1850, 640, 1950}},
         {440, 1000, 640, 1400},
         {540, 1049.77f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Camera moved = fit_shot_layout(c.view, false, c.shape, c.target, c.cores);
        expect_camera_set_near(moved, {c.center, c.view.zoom});
    }
}

TEST(FitZoom, SmallerAxisWithSizesBelowOneCountingAsOne) {
    EXPECT_NEAR(fit_zoom(Shape::Tall, false, 900, 400, 1.08f), 864.0f / 972.0f, 1e-5f);
    EXPECT_NEAR(fit_zoom(Shape::Tall, true, 100, 900, 1.0f), 998.4f / 900.0f, 1e-5f);
    EXPECT_NEAR(fit_zoom(Shape::Wide, false, 0.0f, -5.0f, 1.0f), 1080.0f, 1e-2f);
    EXPECT_NEAR(fit_zoom(Shape::Square, false, NAN, NAN, 1.0f), 972.0f, 1e-2f);
}

}  // namespace
}  // namespace tav
