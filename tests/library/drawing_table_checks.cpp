/*
 * Compares catalogue drawings with expected tables and reports differences as GoogleTest failures.
 * The group check finds the table's first drawing by name, takes as many consecutive catalogue
 * items as the table has rows, and compares them pair by pair. The point and pause checks instead
 * look up each row's drawing by name, so their rows may come in any order.
 */
#include "library/drawing_table_checks.h"

#include <gtest/gtest.h>

#include "library/drawing_library.h"

namespace tav {
namespace {

void expect_shape(const LibraryItem& item, std::string_view category, const DrawingShape& row) {
    EXPECT_EQ(item.name, row.name);
    EXPECT_EQ(item.category, category);
    std::vector<std::size_t> stroke_points;
    for (const PenStroke& stroke : item.strokes)
        stroke_points.push_back(stroke.size());
    EXPECT_EQ(stroke_points, row.strokes);
    // Stops this drawing's check on a mismatch, since the loop indexes both lists by f;
    // expect_group still goes on to the next row.
    ASSERT_EQ(item.fills.size(), row.fills.size());
    for (std::size_t f = 0; f < row.fills.size(); ++f) {
        SCOPED_TRACE(testing::Message() << "fill " << f + 1);
        EXPECT_EQ(item.fills[f].size(), row.fills[f].points);
        if (row.fills[f].copy_of != own_region) {
            EXPECT_EQ(item.fills[f], item.strokes.at(row.fills[f].copy_of));
        }
    }
    ASSERT_EQ(item.timing.draws.size(), item.strokes.size());
    ASSERT_EQ(item.timing.pauses.size(), item.strokes.size());
    EXPECT_EQ(item.timing.pauses.front(), 0.0f);
}

}  // namespace

std::span<const LibraryItem> expect_group(std::string_view category,
                                          std::span<const DrawingShape> table) {
    const std::span<const LibraryItem> catalogue = drawing_library();
    const LibraryItem* first = find_drawing(table.front().name);
    if (first == nullptr) {
        ADD_FAILURE() << table.front().name << " is not in the catalogue";
        return {};
    }
    // The pointer difference is an index only because find_drawing returns an element of the
    // catalogue's own array. The table must have at least one row.
    const auto start = static_cast<std::size_t>(first - catalogue.data());
    // Keeps subspan in range: with 105 items, a start of 100 and 9 rows, 5 < 9 fails here.
    if (catalogue.size() - start < table.size()) {
        ADD_FAILURE() << "the catalogue ends inside the group";
        return {};
    }
    const std::span<const LibraryItem> group = catalogue.subspan(start, table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].name);
        expect_shape(group[i], category, table[i]);
    }
    return group;
}

void expect_near(Vec2 actual, Vec2 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// A failed ASSERT leaves the whole function, so later rows go unchecked.
void expect_points(std::span<const PointAt> table, float tolerance) {
    for (const PointAt& row : table) {
        SCOPED_TRACE(testing::Message()
                     << row.drawing << ", stroke " << row.stroke + 1 << ", point " << row.point);
        const LibraryItem* item = find_drawing(row.drawing);
        ASSERT_NE(item, nullptr);
        ASSERT_LT(row.stroke, item->strokes.size());
        const PenStroke& stroke = item->strokes[row.stroke];
        // Must come before size() - 1, which would wrap around for an empty stroke.
        ASSERT_FALSE(stroke.empty());
        const std::size_t point = row.point == last_point ? stroke.size() - 1 : row.point;
        ASSERT_LT(point, stroke.size());
        expect_near(stroke[point], row.at, tolerance);
    }
}

void expect_pauses(std::span<const PauseBefore> table, float tolerance) {
    for (const PauseBefore& row : table) {
        SCOPED_TRACE(testing::Message() << row.drawing << ", stroke " << row.stroke + 1);
        const LibraryItem* item = find_drawing(row.drawing);
        ASSERT_NE(item, nullptr);
        ASSERT_LT(row.stroke, item->timing.pauses.size());
        EXPECT_NEAR(item->timing.pauses[row.stroke], row.pause, tolerance);
    }
}

}  // namespace tav
