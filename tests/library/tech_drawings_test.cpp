/*
 * Checks the nine Tech drawings in the catalogue, from the make-up of the group to single points
 * and then two details worth their own tests: how far the globe's curved lines reach and how long
 * the pen travels between the Wi-Fi waves. The rows of the first table set the stroke order on
 * which the indices in the other tests depend.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "library/drawing_library.h"
#include "tests/library/drawing_checks.h"

namespace tav {
namespace {

using test::circle;
using test::copy_of;
using test::DrawingRow;
using test::in_fill;
using test::last_point;
using test::NamedPoint;
using test::rounded_box;

TEST(TechDrawings, NineDrawingsAfterTheBusinessOnesWithTheirPointCounts) {
    // Arc counts follow from the sweep: 689 points are a quarter turn, 1377 a half turn and 995 a
    // sweep of 130 degrees. The named counts stand for a full circle and for a rectangle with
    // rounded corners.
    const DrawingRow rows[] = {
        {"Phone", "Tech", {rounded_box, 5, circle, 2}, {copy_of(1)}},
        {"Monitor", "Tech", {5, 5, 2, 2, 2}, {copy_of(1)}},
        {"Cloud upload", "Tech", {121, 2, 3}, {copy_of(0)}},
        {"Wi-Fi", "Tech", {689, 689, 689, circle}, {copy_of(3)}},
        {"Padlock", "Tech", {1377, rounded_box, circle, 2}, {copy_of(1)}},
        {"Battery", "Tech", {rounded_box, 5, 5, 4}, {copy_of(2)}},
        {"Robot", "Tech", {2, circle, rounded_box, circle, circle, 2, 5, 2, 2}, {copy_of(2)}},
        // Only the front bubble is filled.
        {"Chat", "Tech", {rounded_box, 3, rounded_box, 3, 2, 2}, {copy_of(2)}},
        {"Globe", "Tech", {circle, 61, 2, 995, 995}, {copy_of(0)}},
    };
    test::expect_group(rows);
    // Adjacent positions, so nothing may come between the last Business drawing and the first Tech
    // one.
    EXPECT_EQ(test::catalogue_index("Phone"), test::catalogue_index("Price tag") + 1);

    // Their own category even where the name alone would give another.
    for (const char* name : {"Phone", "Wi-Fi", "Robot", "Chat", "Globe"})
        EXPECT_EQ(make_library_item(name, {}, {}).category, "Symbols") << name;
}

TEST(TechDrawings, NamedPointsAndClosedOutlines) {
    // A closed outline shows as the same place at point 0 and at last_point. For arcs the middle
    // index gives the crest: the 689 points of a Wi-Fi wave are 688 steps, so 344 is the top. The
    // waves share the centre (100, 150) with radii 90, 62 and 34, hence the tops at 60, 88 and
    // 116. A row with in_fill looks into the fills instead of the strokes; the Wi-Fi fill is a
    // copy of the dot.
    const NamedPoint named[] = {
        {"Phone", 0, 0, {128, 18}},
        {"Phone", 0, last_point, {128, 18}},
        {"Phone", 2, 0, {100, 163}},
        {"Phone", 2, last_point, {100, 163}},
        {"Cloud upload", 0, 0, {100, 68}},
        {"Cloud upload", 0, 30, {183.62f, 110}, 0.01f},
        {"Cloud upload", 0, 60, {100, 152}},
        {"Cloud upload", 0, 90, {16.38f, 110}, 0.01f},
        {"Cloud upload", 0, last_point, {100, 68}},
        {"Wi-Fi", 0, 0, {36.36f, 86.36f}, 0.01f},
        {"Wi-Fi", 0, 344, {100, 60}},
        {"Wi-Fi", 0, last_point, {163.64f, 86.36f}, 0.01f},
        {"Wi-Fi", 1, 0, {56.16f, 106.16f}, 0.01f},
        {"Wi-Fi", 1, 344, {100, 88}},
        {"Wi-Fi", 1, last_point, {143.84f, 106.16f}, 0.01f},
        {"Wi-Fi", 2, 0, {75.96f, 125.96f}, 0.01f},
        {"Wi-Fi", 2, 344, {100, 116}},
        {"Wi-Fi", 2, last_point, {124.04f, 125.96f}, 0.01f},
        {"Wi-Fi", in_fill(0), 0, {100, 144}},
        {"Padlock", 0, 0, {64, 92}},
        {"Padlock", 0, 688, {100, 48}},
        {"Padlock", 0, last_point, {136, 92}},
        {"Padlock", 1, 0, {142, 92}},
        {"Padlock", 1, last_point, {142, 92}},
        {"Padlock", 2, 0, {100, 116}},
        {"Battery", 0, 0, {152, 70}},
        {"Battery", 0, last_point, {152, 70}},
        {"Robot", 1, 0, {100, 10}},
        {"Robot", 2, 0, {134, 40}},
        {"Robot", 2, last_point, {134, 40}},
        {"Chat", 0, 0, {114, 30}},
        {"Chat", 2, 0, {164, 92}},
        {"Chat", 2, last_point, {164, 92}},
        {"Globe", 0, 0, {100, 26}},
        {"Globe", 0, last_point, {100, 26}},
        {"Globe", 1, 0, {130, 100}},
        {"Globe", 1, 15, {100, 174}},
        {"Globe", 1, 30, {70, 100}},
        {"Globe", 1, last_point, {130, 100}},
        {"Globe", 3, 0, {159.82f, 42.68f}, 0.01f},
        {"Globe", 3, 497, {100, 60}},
        {"Globe", 3, last_point, {40.18f, 42.68f}, 0.01f},
        {"Globe", 4, 0, {40.18f, 157.32f}, 0.01f},
        {"Globe", 4, 497, {100, 140}},
        {"Globe", 4, last_point, {159.82f, 157.32f}, 0.01f},
    };
    test::expect_named_points(named);
}

TEST(TechDrawings, GlobeParallelsReachPastTheOutline) {
    const LibraryItem* globe = find_drawing("Globe");
    ASSERT_NE(globe, nullptr);
    ASSERT_EQ(globe->strokes.size(), 5u);
    // The globe's circle has radius 74, from its centre (100, 100) to its top at y 26. The ends of
    // both parallels lie 82.85 from that centre, nearly 9 outside the circle: for (159.82, 42.68)
    // that is the hypotenuse of 59.82 and 57.32. The number is pinned so that a change of their
    // sweep or width is noticed.
    for (const PenStroke* parallel : {&globe->strokes[3], &globe->strokes[4]}) {
        for (const Vec2 end : {parallel->front(), parallel->back()})
            EXPECT_NEAR(std::hypot(end.x - 100, end.y - 100), 82.85f, 0.01f);
    }
}

TEST(TechDrawings, PenTravelsBetweenWavesInTableOrder) {
    const LibraryItem* wifi = find_drawing("Wi-Fi");
    ASSERT_NE(wifi, nullptr);
    // One pause for each stroke, the dot included; fatal because the entries are read by index
    // below.
    ASSERT_EQ(wifi->timing.pauses.size(), 4u);
    // The first stroke has none before it to travel from, so its pause is exactly zero and the
    // minimum of 8 does not apply.
    EXPECT_EQ(wifi->timing.pauses[0], 0.0f);
    // From the outer wave's right end (163.64, 86.36) back to the middle wave's left end
    // (56.16, 106.16): a third of 109.29.
    EXPECT_NEAR(wifi->timing.pauses[1], 36.43f, 0.01f);
}

}  // namespace
}  // namespace tav
