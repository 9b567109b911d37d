#pragma once

// Checks shared by the tests of the drawing groups: a drawing's shape as a table row, points
// named by their place in a stroke or fill region, and a group's names in order.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "library/drawing_library.h"
#include "library/library_item.h"

namespace tav {

// A catalogue drawing as a group's table gives it.
struct DrawingRow {
    std::string_view name;
    std::string_view category;
    std::vector<std::size_t> stroke_points;  // points of each stroke, in pen order
    std::vector<std::size_t> fill_points;    // points of each fill region, in order
    float total;                             // the pen timing's total
    float total_tolerance = 0.05f;
};

// The catalogue's drawing of the row has the row's category, strokes, fills and timing; the pen
// starts without a pause.
inline void expect_drawing(const DrawingRow& row) {
    SCOPED_TRACE(row.name);
    const LibraryItem* item = find_drawing(row.name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->category, row.category);
    std::vector<std::size_t> stroke_points;
    for (const PenStroke& stroke : item->strokes)
        stroke_points.push_back(stroke.size());
    std::vector<std::size_t> fill_points;
    for (const PenStroke& fill : item->fills)
        fill_points.push_back(fill.size());
    EXPECT_EQ(stroke_points, row.stroke_points);
    EXPECT_EQ(fill_points, row.fill_points);
    EXPECT_NEAR(item->timing.total, row.total, row.total_tolerance);
    ASSERT_FALSE(item->timing.pauses.empty());
    EXPECT_EQ(item->timing.pauses[0], 0.0f);
}

enum class Region { stroke, fill };

// One point of a drawing: the nth point (counted from 1) of a stroke or fill region (counted
// from 0).
struct NamedPoint {
    std::string_view name;
    Region region;
    std::size_t index;
    std::size_t nth;
    Vec2 point;
    float tolerance = 1e-3f;
};

inline void expect_point(const NamedPoint& p) {
    SCOPED_TRACE(::testing::Message()
                 << p.name << (p.region == Region::stroke ? " stroke " : " fill ") << p.index
                 << " point " << p.nth);
    const LibraryItem* item = find_drawing(p.name);
    ASSERT_NE(item, nullptr);
    const std::vector<PenStroke>& regions =
        p.region == Region::stroke ? item->strokes : item->fills;
    ASSERT_LT(p.index, regions.size());
    ASSERT_GE(p.nth, 1u);
    ASSERT_LE(p.nth, regions[p.index].size());
    const Vec2 actual = regions[p.index][p.nth - 1];
    EXPECT_NEAR(actual.x, p.point.x, p.tolerance);
    EXPECT_NEAR(actual.y, p.point.y, p.tolerance);
}

// The names a group's function appends, in order.
inline std::vector<std::string_view> group_names(void (*add_group)(std::vector<LibraryItem>&)) {
    std::vector<LibraryItem> items;
    add_group(items);
    std::vector<std::string_view> names;
    for (const LibraryItem& item : items)
        names.push_back(item.name);
    return names;
}

// The catalogue position of a drawing, or the catalogue's size when it is missing.
inline std::size_t catalogue_index(std::string_view name) {
    const std::span<const LibraryItem> items = drawing_library();
    std::size_t i = 0;
    while (i < items.size() && items[i].name != name)
        ++i;
    return i;
}

}  // namespace tav
