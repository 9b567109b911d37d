#pragma once

// Table checks for the built-in drawings: a row per drawing of a group, points named by their
// place in a stroke or fill region, and the pen's pauses. Strokes, fill regions and points are
// counted from 0.

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "library/library_item.h"
#include "tests/base/vec2_near.h"

namespace tav::test {

// Points of the full circle and of the rounded box outline the shapes are made of.
inline constexpr std::size_t circle = 2752;
inline constexpr std::size_t rounded_box = 2757;

// A fill region as a row gives it: its number of points, or with copy_of(k) the points of stroke
// k, the same ones in the same order.
struct Fill {
    constexpr Fill(std::size_t points) : points(points) {}  // implicit: rows list plain counts
    std::size_t points;
    std::optional<std::size_t> stroke = {};
};

constexpr Fill copy_of(std::size_t stroke) {
    Fill fill(0);
    fill.stroke = stroke;
    return fill;
}

// One drawing as its group lists it.
struct DrawingRow {
    std::string_view name;
    std::string_view category;
    std::vector<std::size_t> strokes;  // points per stroke, in pen order
    std::vector<Fill> fills;
    std::optional<float> total = {};  // the pen timing's total, where the row gives it
    float total_tolerance = 0.05f;
};

// Expects the rows' drawings one after another in the catalogue, in row order, each with its
// category, strokes, fills and total, and a pen timing over its strokes that starts without a
// pause. Returns the catalogue index of the first row's drawing (the catalogue's size when it is
// missing).
std::size_t expect_group(std::span<const DrawingRow> rows);

// The catalogue index of a drawing, or the catalogue's size when it is missing.
std::size_t catalogue_index(std::string_view name);

// The position of a category in drawing_categories.
std::ptrdiff_t category_rank(std::string_view category);

// The names a group's function appends, in order.
std::vector<std::string_view> group_names(void (*add_group)(std::vector<LibraryItem>&));

// The rows' names, in order.
std::vector<std::string_view> row_names(std::span<const DrawingRow> rows);

// A stroke by its index; in_fill(k) gives fill region k instead.
struct StrokeOrFill {
    constexpr StrokeOrFill(std::size_t stroke) : index(stroke) {}  // implicit: rows name strokes
    std::size_t index;
    bool fill = false;
};

constexpr StrokeOrFill in_fill(std::size_t fill) {
    StrokeOrFill region(fill);
    region.fill = true;
    return region;
}

// The last point of a stroke or fill region, whatever its size.
inline constexpr std::size_t last_point = std::numeric_limits<std::size_t>::max();

struct NamedPoint {
    std::string_view drawing;
    StrokeOrFill in;
    std::size_t index;  // or last_point
    Vec2 point;
    std::optional<float> tolerance = {};  // the table's where none is given
};

void expect_named_points(std::span<const NamedPoint> points, float tolerance = 1e-3f);

// The pen's travel from the previous stroke's last point, before stroke `stroke`.
struct PenPause {
    std::string_view drawing;
    std::size_t stroke;
    float pause;
};

void expect_pen_pauses(std::span<const PenPause> pauses, float tolerance = 1e-3f);

}  // namespace tav::test
