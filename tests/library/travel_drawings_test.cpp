#include <gtest/gtest.h>

#include "library/drawing_library.h"
#include "tests/library/drawing_checks.h"

namespace tav {
namespace {

using test::circle;
using test::copy_of;
using test::DrawingRow;
using test::NamedPoint;
using test::PenPause;
using test::rounded_box;

TEST(TravelDrawings, FollowTheNatureDrawingsInOrderWithTheirShapes) {
    // Fills copy their outlines; the shop fills its wall before its roof.
    const DrawingRow rows[] = {
        {"Car", "Travel", {9, 5, 5, circle, circle}, {copy_of(0)}},
        {"Airplane", "Travel", {61, 4, 4, 4}, {copy_of(0)}},
        {"Sailboat", "Travel", {5, 2, 4, 3, 25, 25}, {copy_of(0), copy_of(2)}},
        {"Location pin", "Travel", {1990, circle}, {copy_of(0)}},
        {"Flag", "Travel", {2, 9}, {copy_of(1)}},
        {"Bicycle", "Travel", {circle, circle, 4, 3, 2, 2, 2, 2}, {}},
        {"Suitcase", "Travel", {4, rounded_box, 2, 2, circle, circle}, {copy_of(1)}},
        {"Shop", "Travel", {4, 5, 5, 5, 5}, {copy_of(1), copy_of(0)}},
    };
    const std::size_t first = test::expect_group(rows);

    // Flag and Shop would be "Symbols" by name alone; the catalogue files them under their
    // group. Potted plant comes just before, and only later categories after.
    const std::span<const LibraryItem> items = drawing_library();
    ASSERT_GT(first, 0u);
    ASSERT_LE(first + std::size(rows), items.size());
    EXPECT_EQ(items[first - 1].name, "Potted plant");
    if (first + std::size(rows) < items.size()) {
        EXPECT_GT(test::category_rank(items[first + std::size(rows)].category),
                  test::category_rank("Travel"));
    }
}

TEST(TravelDrawings, PointsLieWhereTheShapesPutThem) {
    // Strokes and points counted from 0.
    const NamedPoint points[] = {
        {"Car", 0, 0, {18, 140}},
        {"Car", 0, 5, {160, 106}},
        {"Car", 0, 8, {18, 140}},
        {"Car", 1, 0, {76, 82}},
        {"Car", 2, 3, {130, 82}},
        {"Car", 3, 0, {56, 126}},
        {"Car", 4, 0, {148, 126}},
        {"Car", 4, 2751, {148, 126}},
        {"Airplane", 0, 0, {186, 100}},
        {"Airplane", 0, 15, {100, 114}},
        {"Airplane", 0, 30, {14, 100}},
        {"Airplane", 0, 45, {100, 86}},
        {"Airplane", 0, 60, {186, 100}},
        {"Airplane", 2, 1, {60, 160}},
        {"Airplane", 3, 3, {44, 92}},
        {"Sailboat", 0, 2, {148, 166}},
        {"Sailboat", 1, 1, {100, 22}},
        {"Sailboat", 2, 2, {166, 124}},
        {"Sailboat", 3, 0, {94, 46}},
        {"Sailboat", 3, 2, {94, 124}},  // the jib stays open
        {"Sailboat", 4, 0, {10, 184}},
        {"Sailboat", 4, 12, {30, 178}},
        {"Sailboat", 5, 12, {70, 190}},
        {"Sailboat", 5, 24, {90, 184}},
        {"Location pin", 0, 0, {60.1657f, 109.4250f}},
        {"Location pin", 0, 1987, {139.8343f, 109.4250f}},
        {"Location pin", 0, 1988, {100, 186}},
        {"Location pin", 0, 1989, {60.1657f, 109.4250f}},
        {"Location pin", 1, 0, {100, 56}},
        {"Flag", 0, 0, {52, 186}},
        {"Flag", 0, 1, {52, 22}},
        {"Flag", 1, 0, {52, 30}},  // on the pole
        {"Flag", 1, 4, {170, 100}},
        {"Bicycle", 0, 0, {50, 102}},
        {"Bicycle", 1, 0, {150, 102}},
        {"Bicycle", 3, 1, {100, 136}},
        {"Bicycle", 7, 1, {136, 60}},
        {"Suitcase", 0, 0, {78, 40}},
        // The case: corners clockwise from the right end of the top edge.
        {"Suitcase", 1, 0, {148, 40}},
        {"Suitcase", 1, 688, {162, 54}},
        {"Suitcase", 1, 689, {162, 146}},
        {"Suitcase", 1, 1377, {148, 160}},
        {"Suitcase", 1, 1378, {52, 160}},
        {"Suitcase", 1, 2066, {38, 146}},
        {"Suitcase", 1, 2067, {38, 54}},
        {"Suitcase", 1, 2755, {52, 40}},
        {"Suitcase", 1, 2756, {148, 40}},
        {"Suitcase", 3, 1, {130, 160}},
        {"Suitcase", 4, 0, {60, 161}},
        {"Suitcase", 5, 0, {140, 161}},
        {"Shop", 0, 1, {100, 20}},
        {"Shop", 1, 2, {160, 176}},
        {"Shop", 2, 2, {116, 176}},
        {"Shop", 4, 0, {124, 90}},
    };
    test::expect_named_points(points);

    const LibraryItem* pin = find_drawing("Location pin");
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->strokes[0].back(), pin->strokes[0].front());  // closes on the arc's start
    const LibraryItem* boat = find_drawing("Sailboat");
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->strokes[4].back(), boat->strokes[5].front());  // the waves meet
}

TEST(TravelDrawings, PenPausesFollowTheStrokeOrder) {
    // A third of the jump from the previous stroke's end, at least 8.
    const PenPause pauses[] = {
        {"Car", 1, 27.3415f},           // from the body's corner to the left window
        {"Airplane", 1, 32},            // from the nose back to the wing root
        {"Sailboat", 5, 8},             // one wave runs on from the other
        {"Location pin", 1, 22.2136f},  // from the outline's end up to the eye
        {"Flag", 1, 8},                 // the pole before the cloth
        {"Bicycle", 1, 33.3333f},       // wheel top to wheel top
        {"Suitcase", 1, 8.6667f},       // from the handle to the case's top edge
        {"Shop", 1, 8},
    };
    test::expect_pen_pauses(pauses);
}

}  // namespace
}  // namespace tav
