#pragma once

// Table checks for the catalogue drawings: the shape of each item and points named by value.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "library/drawing_library.h"

namespace tav::drawing_checks {

// One drawing as its group lists it.
struct DrawingRow {
    std::string_view name;
    std::string_view category;
    std::vector<std::size_t> stroke_points;  // points of each stroke, in pen order
    std::size_t fill_count;
    // Fill i copies stroke filled_strokes[i]; empty when the fills are points of their own.
    std::vector<std::size_t> filled_strokes;
};

// A point of a drawing: `point` of stroke `stroke`, both counted from 0.
struct NamedPoint {
    std::string_view name;
    std::size_t stroke;
    std::size_t point;
    Vec2 expected;
    float tolerance = 1e-3f;
};

inline void expect_near(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The catalogue's items from `first` on are the rows, in order, each with its category, stroke
// sizes, fills and a pen timing over its strokes.
inline void expect_catalogue_rows(std::size_t first, std::span<const DrawingRow> rows) {
    const std::span<const LibraryItem> catalogue = drawing_library();
    ASSERT_GE(catalogue.size(), first + rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DrawingRow& row = rows[i];
        const LibraryItem& item = catalogue[first + i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(item.name, row.name);
        EXPECT_EQ(item.category, row.category);
        std::vector<std::size_t> stroke_points;
        for (const PenStroke& stroke : item.strokes)
            stroke_points.push_back(stroke.size());
        EXPECT_EQ(stroke_points, row.stroke_points);
        ASSERT_EQ(item.fills.size(), row.fill_count);
        for (std::size_t f = 0; f < row.filled_strokes.size(); ++f) {
            ASSERT_LT(row.filled_strokes[f], item.strokes.size());
            EXPECT_EQ(item.fills[f], item.strokes[row.filled_strokes[f]]) << "fill " << f;
        }
        EXPECT_EQ(item.timing.draws.size(), item.strokes.size());
    }
}

inline void expect_named_points(std::span<const NamedPoint> points) {
    for (const NamedPoint& p : points) {
        SCOPED_TRACE(::testing::Message()
                     << p.name << " stroke " << p.stroke << " point " << p.point);
        const LibraryItem* item = find_drawing(p.name);
        ASSERT_NE(item, nullptr);
        ASSERT_LT(p.stroke, item->strokes.size());
        ASSERT_LT(p.point, item->strokes[p.stroke].size());
        expect_near(item->strokes[p.stroke][p.point], p.expected, p.tolerance);
    }
}

}  // namespace tav::drawing_checks
