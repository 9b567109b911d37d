#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "library/drawing_library.h"

namespace tav::test {

// One drawing of a group as its table gives it.
struct DrawingShape {
    std::string_view name;
    std::vector<std::size_t> stroke_points;         // per stroke, in pen order
    std::vector<std::size_t> fill_points;           // per fill region
    std::optional<std::size_t> filled_stroke = {};  // the stroke the only fill repeats, if any
};

// The `count` catalogue items from the one called `first` on, fewer if the catalogue ends first.
inline std::span<const LibraryItem> catalogue_run(std::string_view first, std::size_t count) {
    const std::span<const LibraryItem> items = drawing_library();
    const auto from = std::ranges::find(items, first, &LibraryItem::name);
    const auto available = static_cast<std::size_t>(items.end() - from);
    return {from, std::min(count, available)};
}

// The group's run of the catalogue holds the table's drawings in its order, each in `category`
// with the table's point counts and a pen timing of one draw per stroke.
inline void expect_group(std::span<const DrawingShape> table, std::string_view category) {
    ASSERT_FALSE(table.empty());
    const std::span<const LibraryItem> run = catalogue_run(table.front().name, table.size());
    ASSERT_EQ(run.size(), table.size()) << table.front().name;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const DrawingShape& shape = table[i];
        const LibraryItem& item = run[i];
        SCOPED_TRACE(shape.name);
        EXPECT_EQ(item.name, shape.name);
        EXPECT_EQ(item.category, category);
        std::vector<std::size_t> stroke_points;
        for (const PenStroke& stroke : item.strokes)
            stroke_points.push_back(stroke.size());
        EXPECT_EQ(stroke_points, shape.stroke_points);
        std::vector<std::size_t> fill_points;
        for (const PenStroke& fill : item.fills)
            fill_points.push_back(fill.size());
        EXPECT_EQ(fill_points, shape.fill_points);
        if (shape.filled_stroke && item.fills.size() == 1 &&
            *shape.filled_stroke < item.strokes.size()) {
            EXPECT_EQ(item.fills[0], item.strokes[*shape.filled_stroke]);
        }
        EXPECT_EQ(item.timing.draws.size(), item.strokes.size());
    }
}

// A point that a drawing's table names: point `index` (from the end when negative) of stroke or
// fill `which`.
struct NamedPoint {
    std::string_view name;
    bool in_fill;
    std::size_t which;
    std::ptrdiff_t index;
    Vec2 point;
    float tolerance = 1e-3f;
};

inline void expect_named_points(std::span<const NamedPoint> named) {
    for (const NamedPoint& n : named) {
        SCOPED_TRACE(::testing::Message() << n.name << (n.in_fill ? " fill " : " stroke ")
                                          << n.which << " point " << n.index);
        const LibraryItem* item = find_drawing(n.name);
        ASSERT_NE(item, nullptr);
        const std::vector<PenStroke>& lists = n.in_fill ? item->fills : item->strokes;
        ASSERT_LT(n.which, lists.size());
        const PenStroke& points = lists[n.which];
        const auto size = static_cast<std::ptrdiff_t>(points.size());
        const std::ptrdiff_t at = n.index < 0 ? size + n.index : n.index;
        ASSERT_TRUE(at >= 0 && at < size);
        EXPECT_NEAR(points[static_cast<std::size_t>(at)].x, n.point.x, n.tolerance);
        EXPECT_NEAR(points[static_cast<std::size_t>(at)].y, n.point.y, n.tolerance);
    }
}

}  // namespace tav::test
