#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "library/drawing_library.h"

// Checks shared by the tests of the drawing groups, each fed with a table of the group's rows.

namespace tav {

// One drawing as the catalogue should hold it.
struct DrawingRow {
    std::string_view name;
    std::string_view category;
    std::vector<std::size_t> strokes;  // points per stroke, in pen order
    std::vector<std::size_t> fills;    // points per fill region
};

// A point of a drawing's stroke.
struct StrokePoint {
    std::string_view drawing;
    std::size_t stroke;
    std::size_t index;
    Vec2 point;
};

// A fill region that holds the same points as a stroke.
struct FillCopy {
    std::string_view drawing;
    std::size_t fill;
    std::size_t stroke;
};

// The pen's travel before a stroke.
struct PenPause {
    std::string_view drawing;
    std::size_t stroke;
    float pause;
};

// The position of the category in drawing_categories.
inline std::ptrdiff_t category_rank(std::string_view category) {
    return std::ranges::find(drawing_categories, category) - drawing_categories.begin();
}

// Expects the rows' drawings one after another in the catalogue, in row order, each with its
// category, point counts and a pen timing over its strokes that starts without a pause. Returns
// the catalogue index of the first row's drawing, or the catalogue's size when it is missing.
inline std::size_t expect_group(std::span<const DrawingRow> rows) {
    const std::span<const LibraryItem> items = drawing_library();
    const auto first = std::ranges::find(items, rows.front().name, &LibraryItem::name);
    const auto start = static_cast<std::size_t>(first - items.begin());
    EXPECT_LE(start + rows.size(), items.size()) << rows.front().name << " is missing";
    for (std::size_t i = 0; i < rows.size() && start + i < items.size(); ++i) {
        const DrawingRow& row = rows[i];
        const LibraryItem& item = items[start + i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(item.name, row.name);
        EXPECT_EQ(item.category, row.category);
        std::vector<std::size_t> strokes;
        for (const PenStroke& stroke : item.strokes)
            strokes.push_back(stroke.size());
        EXPECT_EQ(strokes, row.strokes);
        std::vector<std::size_t> fills;
        for (const PenStroke& fill : item.fills)
            fills.push_back(fill.size());
        EXPECT_EQ(fills, row.fills);
        EXPECT_EQ(item.timing.pauses.size(), item.strokes.size());
        EXPECT_EQ(item.timing.draws.size(), item.strokes.size());
        if (!item.timing.pauses.empty()) {
            EXPECT_EQ(item.timing.pauses.front(), 0.0f);
        }
    }
    return start;
}

inline void expect_stroke_points(std::span<const StrokePoint> points, float tolerance = 1e-3f) {
    for (const StrokePoint& p : points) {
        SCOPED_TRACE(testing::Message()
                     << p.drawing << ", stroke " << p.stroke << ", point " << p.index);
        const LibraryItem* item = find_drawing(p.drawing);
        ASSERT_NE(item, nullptr);
        ASSERT_LT(p.stroke, item->strokes.size());
        ASSERT_LT(p.index, item->strokes[p.stroke].size());
        const Vec2 actual = item->strokes[p.stroke][p.index];
        EXPECT_NEAR(actual.x, p.point.x, tolerance);
        EXPECT_NEAR(actual.y, p.point.y, tolerance);
    }
}

inline void expect_fill_copies(std::span<const FillCopy> copies) {
    for (const FillCopy& c : copies) {
        SCOPED_TRACE(testing::Message() << c.drawing << ", fill " << c.fill);
        const LibraryItem* item = find_drawing(c.drawing);
        ASSERT_NE(item, nullptr);
        ASSERT_LT(c.fill, item->fills.size());
        ASSERT_LT(c.stroke, item->strokes.size());
        EXPECT_EQ(item->fills[c.fill], item->strokes[c.stroke]);
    }
}

inline void expect_pen_pauses(std::span<const PenPause> pauses, float tolerance = 1e-3f) {
    for (const PenPause& p : pauses) {
        SCOPED_TRACE(testing::Message() << p.drawing << ", stroke " << p.stroke);
        const LibraryItem* item = find_drawing(p.drawing);
        ASSERT_NE(item, nullptr);
        ASSERT_LT(p.stroke, item->timing.pauses.size());
        EXPECT_NEAR(item->timing.pauses[p.stroke], p.pause, tolerance);
    }
}

}  // namespace tav
