#include "model/shapes_p.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/model/fake_measure.h"

namespace tav {
namespace {

using testing::fake_measure;
using testing::sized_item;

void expect_camera_near(const Camera& actual, const Camera& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.center.x, expected.center.x, tolerance);
    EXPECT_NEAR(actual.center.y, expected.center.y, tolerance);
    EXPECT_NEAR(actual.zoom, expected.zoom, 1e-5f);
}

Project project_with(Shape shape, std::vector<Element> items, bool captions = false) {
    Project p = new_project();
    p.shape = shape;
    p.captions = captions;
    p.elements = std::move(items);
    return p;
}

TEST(ParseShapeWord, WordsOfEveryShape) {
    struct Case {
        const char* word;
        std::optional<Shape> shape;
    };
    const Case cases[] = {
        {"wide", Shape::Wide},
        {"16:9", Shape::Wide},
        {"YouTube", Shape::Wide},
        {"landscape", Shape::Wide},
        {"horizontal", Shape::Wide},
        {"tall", Shape::Tall},
        {"9:16", Shape::Tall},
        {"phone", Shape::Tall},
        {"Reels", Shape::Tall},
        {"mobile", Shape::Tall},
        {"tiktok", Shape::Tall},
        {"shorts", Shape::Tall},
        {"  portrait  ", Shape::Tall},
        {"PORTRAIT", Shape::Tall},
        {"vertical", Shape::Tall},
        {"Square", Shape::Square},
        {"1:1", Shape::Square},
        {"feed", Shape::Square},
        {"\u00a0instagram\t", Shape::Square},
        {"4:3", std::nullopt},
        {"widescreen", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"wi de", std::nullopt},
        {"all", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_shape_word(c.word), c.shape) << c.word;
}

TEST(FrameBoundsForShape, PlacesTheRectangleInTheSafeArea) {
    struct Case {
        const char* name;
        Shape shape;
        bool captions;
        BoardRect rect;
        float zoom;
        Vec2 center;
    };
    const Case cases[] = {
        // Fits: only the content shift applies.
        {"wide fits", Shape::Wide, false, {860, 390, 1060, 690}, 1.0f, {960, 540}},
        {"tall fits", Shape::Tall, false, {340, 860, 740, 1060}, 1.5f, {540, 1024}},
        {"square fits", Shape::Square, false, {440, 440, 640, 640}, 1.0f, {540, 561.6f}},
        // Taller than the safe area: the safe area's centre lands on the rectangle's centre,
        // 134.4 / zoom below it on Tall (the safe band's middle is 0.43 of the height).
        {"tall taller", Shape::Tall, false, {440, 0, 640, 2000}, 1.0f, {540, 1134.4f}},
        {"tall taller z2", Shape::Tall, false, {500, 700, 580, 1300}, 2.0f, {540, 1067.2f}},
        // Wider than the safe area on Wide: centred across.
        {"wide wider", Shape::Wide, false, {0, 500, 3000, 580}, 1.0f, {1500, 540}},
        // A rectangle reaching below the safe area's bottom (0.64 of a Tall frame with captions,
        // 0.8 of a Square one) moves the view down just enough; without captions it fits.
        {"tall captions", Shape::Tall, true, {340, 1000, 740, 1800}, 1.0f, {540, 1531.2f}},
        {"tall no captions", Shape::Tall, false, {340, 1000, 740, 1800}, 1.0f, {540, 1496}},
        {"square captions", Shape::Square, true, {440, 100, 640, 800}, 1.0f, {540, 476}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_camera_near(frame_bounds_for_shape(c.captions, c.shape, c.rect, c.zoom),
                           {c.center, c.zoom}, 2e-2f);
    }
}

TEST(ElementView, FitsTheItemOrKeepsItsOwnCamera) {
    const ItemMeasure measure = fake_measure();
    // Wide, 400 by 300 at the middle: the down zoom 1080 / 780 is the tighter one.
    expect_camera_near(
        element_view(project_with(Shape::Wide, {sized_item({960, 540}, 400, 300)}), 0, measure),
        {{960, 540}, 1080.0f / 780.0f});
    // Tall without captions: the fitted zoom 1.6 is lowered to 1.5; the centre shows 96 units
    // above the frame's middle.
    expect_camera_near(
        element_view(project_with(Shape::Tall, {sized_item({540, 960}, 400, 200)}), 0, measure),
        {{540, 1024}, 1.5f});
    // Tall, an item taller than the safe area.
    const Camera tall =
        element_view(project_with(Shape::Tall, {sized_item({540, 960}, 100, 5000)}), 0, measure);
    EXPECT_FLOAT_EQ(tall.zoom, 0.25f);
    EXPECT_NEAR(tall.center.y, 960 + 134.4f / 0.25f, 0.05f);
    // Tiny and huge items hit the zoom bounds; a negative measure counts by its size.
    EXPECT_FLOAT_EQ(
        element_view(project_with(Shape::Wide, {sized_item({0, 0}, 0.2f, 0.5f)}), 0, measure).zoom,
        1.5f);
    EXPECT_FLOAT_EQ(
        element_view(project_with(Shape::Wide, {sized_item({0, 0}, 9000, 9000)}), 0, measure).zoom,
        0.25f);
    EXPECT_NEAR(
        element_view(project_with(Shape::Wide, {sized_item({960, 540}, -400, -300)}), 0, measure)
            .zoom,
        1080.0f / 780.0f, 1e-5f);
    // An own camera wins, even one that does not show the item.
    Element own = sized_item({960, 540}, 400, 300);
    own.camera = Camera{{-5000, 7000}, 3.0f};
    const Camera kept = element_view(project_with(Shape::Tall, {own}), 0, measure);
    EXPECT_EQ(kept, *own.camera);
}

TEST(ElementView, NanMeasureTakesTheOtherAxis) {
    const ItemMeasure measure = [](const Element&) {
        return Size{1000, std::numeric_limits<float>::quiet_NaN()};
    };
    const Camera view =
        element_view(project_with(Shape::Wide, {sized_item({960, 540}, 1, 1)}), 0, measure);
    EXPECT_NEAR(view.zoom, 1920.0f / (2.6f * 1000.0f), 1e-5f);
}

TEST(ElementView, CaptionsMoveLowTallItemsOnly) {
    const ItemMeasure measure = fake_measure();
    const Element low = sized_item({540, 1500}, 200, 700);
    const Camera off = element_view(project_with(Shape::Tall, {low}, false), 0, measure);
    const Camera on = element_view(project_with(Shape::Tall, {low}, true), 0, measure);
    EXPECT_GT(on.center.y, off.center.y);
    const Element wide_item = sized_item({960, 900}, 600, 200);
    EXPECT_EQ(element_view(project_with(Shape::Wide, {wide_item}, false), 0, measure),
              element_view(project_with(Shape::Wide, {wide_item}, true), 0, measure));
}

TEST(OverviewView, FramesWhatStays) {
    const ItemMeasure measure = fake_measure();
    EXPECT_EQ(overview_view(project_with(Shape::Wide, {}), measure), (Camera{{0, 0}, 1.0f}));

    // Two staying items and one far away that exits: the box spans 0..2000 by 0..1000.
    Element gone = sized_item({9000, 9000}, 100, 100);
    gone.exit = Exit::FadeOut;
    const Project p = project_with(
        Shape::Wide, {sized_item({50, 50}, 100, 100), sized_item({1950, 950}, 100, 100), gone});
    const float zoom = std::fmin(1920.0f / (2000.0f * 1.15f), 1080.0f / (1000.0f * 1.15f));
    expect_camera_near(overview_view(p, measure), {{1000, 500}, zoom});

    // When every item exits, all of them are framed.
    Element a = sized_item({0, 0}, 100, 100);
    Element b = sized_item({1000, 0}, 100, 100);
    a.exit = b.exit = Exit::Erase;
    const Camera all = overview_view(project_with(Shape::Wide, {a, b}), measure);
    EXPECT_NEAR(all.center.x, 500.0f, 1e-3f);
    EXPECT_FLOAT_EQ(all.zoom, 1.0f);  // 1920 / (1100 * 1.15) is held at 1

    // A huge board is held at the lowest overview zoom.
    const Camera far = overview_view(
        project_with(Shape::Square, {sized_item({0, 0}, 10, 10), sized_item({90000, 0}, 10, 10)}),
        measure);
    EXPECT_FLOAT_EQ(far.zoom, 0.08f);
}

}  // namespace
}  // namespace tav
