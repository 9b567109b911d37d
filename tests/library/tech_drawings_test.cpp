#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "library/drawing_library.h"
#include "tests/library/drawing_checks.h"

namespace tav {
namespace {

using test::DrawingShape;
using test::NamedPoint;

constexpr std::size_t circle = 2752;
constexpr std::size_t rounded = 2757;

TEST(TechDrawings, NineDrawingsAfterTheBusinessOnesWithTheirPointCounts) {
    const std::vector<DrawingShape> table = {
        {"Phone", {rounded, 5, circle, 2}, {5}, 1},
        {"Monitor", {5, 5, 2, 2, 2}, {5}, 1},
        {"Cloud upload", {121, 2, 3}, {121}, 0},
        {"Wi-Fi", {689, 689, 689, circle}, {circle}, 3},
        {"Padlock", {1377, rounded, circle, 2}, {rounded}, 1},
        {"Battery", {rounded, 5, 5, 4}, {5}, 2},
        {"Robot", {2, circle, rounded, circle, circle, 2, 5, 2, 2}, {rounded}, 2},
        {"Chat", {rounded, 3, rounded, 3, 2, 2}, {rounded}, 2},  // the front bubble only
        {"Globe", {circle, 61, 2, 995, 995}, {circle}, 0},
    };
    test::expect_group(table, "Tech");

    const auto seam = test::catalogue_run("Price tag", 2);
    ASSERT_EQ(seam.size(), 2u);
    EXPECT_EQ(seam[1].name, "Phone");

    // Their own category even where the name alone would give another.
    for (const char* name : {"Phone", "Wi-Fi", "Robot", "Chat", "Globe"})
        EXPECT_EQ(make_library_item(name, {}, {}).category, "Symbols") << name;
}

TEST(TechDrawings, NamedPointsAndClosedOutlines) {
    const NamedPoint named[] = {
        {"Phone", false, 0, 0, {128, 18}},
        {"Phone", false, 0, -1, {128, 18}},
        {"Phone", false, 2, 0, {100, 163}},
        {"Phone", false, 2, -1, {100, 163}},
        {"Cloud upload", false, 0, 0, {100, 68}},
        {"Cloud upload", false, 0, 30, {183.62f, 110}, 0.01f},
        {"Cloud upload", false, 0, 60, {100, 152}},
        {"Cloud upload", false, 0, 90, {16.38f, 110}, 0.01f},
        {"Cloud upload", false, 0, -1, {100, 68}},
        {"Wi-Fi", false, 0, 0, {36.36f, 86.36f}, 0.01f},
        {"Wi-Fi", false, 0, 344, {100, 60}},
        {"Wi-Fi", false, 0, -1, {163.64f, 86.36f}, 0.01f},
        {"Wi-Fi", false, 1, 0, {56.16f, 106.16f}, 0.01f},
        {"Wi-Fi", false, 1, 344, {100, 88}},
        {"Wi-Fi", false, 1, -1, {143.84f, 106.16f}, 0.01f},
        {"Wi-Fi", false, 2, 0, {75.96f, 125.96f}, 0.01f},
        {"Wi-Fi", false, 2, 344, {100, 116}},
        {"Wi-Fi", false, 2, -1, {124.04f, 125.96f}, 0.01f},
        {"Wi-Fi", true, 0, 0, {100, 144}},
        {"Padlock", false, 0, 0, {64, 92}},
        {"Padlock", false, 0, 688, {100, 48}},
        {"Padlock", false, 0, -1, {136, 92}},
        {"Padlock", false, 1, 0, {142, 92}},
        {"Padlock", false, 1, -1, {142, 92}},
        {"Padlock", false, 2, 0, {100, 116}},
        {"Battery", false, 0, 0, {152, 70}},
        {"Battery", false, 0, -1, {152, 70}},
        {"Robot", false, 1, 0, {100, 10}},
        {"Robot", false, 2, 0, {134, 40}},
        {"Robot", false, 2, -1, {134, 40}},
        {"Chat", false, 0, 0, {114, 30}},
        {"Chat", false, 2, 0, {164, 92}},
        {"Chat", false, 2, -1, {164, 92}},
        {"Globe", false, 0, 0, {100, 26}},
        {"Globe", false, 0, -1, {100, 26}},
        {"Globe", false, 1, 0, {130, 100}},
        {"Globe", false, 1, 15, {100, 174}},
        {"Globe", false, 1, 30, {70, 100}},
        {"Globe", false, 1, -1, {130, 100}},
        {"Globe", false, 3, 0, {159.82f, 42.68f}, 0.01f},
        {"Globe", false, 3, 497, {100, 60}},
        {"Globe", false, 3, -1, {40.18f, 42.68f}, 0.01f},
        {"Globe", false, 4, 0, {40.18f, 157.32f}, 0.01f},
        {"Globe", false, 4, 497, {100, 140}},
        {"Globe", false, 4, -1, {159.82f, 157.32f}, 0.01f},
    };
    test::expect_named_points(named);
}

TEST(TechDrawings, GlobeParallelsReachPastTheOutline) {
    const LibraryItem* globe = find_drawing("Globe");
    ASSERT_NE(globe, nullptr);
    ASSERT_EQ(globe->strokes.size(), 5u);
    for (const PenStroke* parallel : {&globe->strokes[3], &globe->strokes[4]}) {
        for (const Vec2 end : {parallel->front(), parallel->back()})
            EXPECT_NEAR(std::hypot(end.x - 100, end.y - 100), 82.85f, 0.01f);
    }
}

TEST(TechDrawings, PenTravelsBetweenWavesInTableOrder) {
    const LibraryItem* wifi = find_drawing("Wi-Fi");
    ASSERT_NE(wifi, nullptr);
    ASSERT_EQ(wifi->timing.pauses.size(), 4u);
    EXPECT_EQ(wifi->timing.pauses[0], 0.0f);
    // From the outer wave's right end (163.64, 86.36) back to the middle wave's left end
    // (56.16, 106.16): a third of 109.29.
    EXPECT_NEAR(wifi->timing.pauses[1], 36.43f, 0.01f);
}

}  // namespace
}  // namespace tav
