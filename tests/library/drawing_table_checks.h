#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "library/library_item.h"

namespace tav {

// Checks shared by the tests of the drawing groups, each driven by a table with a row per
// drawing (or per point).

// A fill region that is not a copy of one of the strokes.
inline constexpr int own_region = -1;

struct FillShape {
    std::size_t points;
    int copy_of;  // the stroke whose points it repeats, or own_region
};

struct DrawingShape {
    std::string_view name;
    std::vector<std::size_t> strokes;  // points per stroke, in pen order
    std::vector<FillShape> fills;
};

// Finds the group in the catalogue, its drawings one after another in the table's order, and
// checks each against its row: category, points per stroke and per fill, fills that copy a
// stroke, timing over the strokes alone with no pause before the first. Returns the group's
// items (empty when the first is missing).
std::span<const LibraryItem> expect_group(std::string_view category,
                                          std::span<const DrawingShape> table);

// Where the last point of a stroke is meant.
inline constexpr std::size_t last_point = static_cast<std::size_t>(-1);

struct PointAt {
    std::string_view drawing;
    std::size_t stroke;
    std::size_t point;  // or last_point
    Vec2 at;
};

void expect_points(std::span<const PointAt> table, float tolerance);

struct PauseBefore {
    std::string_view drawing;
    std::size_t stroke;
    float pause;  // the pen's travel from the previous stroke's last point
};

void expect_pauses(std::span<const PauseBefore> table, float tolerance);

void expect_near(Vec2 actual, Vec2 expected, float tolerance);

}  // namespace tav
