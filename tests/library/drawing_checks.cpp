/*
 * Compares catalogue drawings with tables that tests supply and reports mismatches through
 * GoogleTest. Group checks find the first row by name and walk on from there, while point and
 * pause checks look up each entry's drawing by itself. Trace messages name the drawing and the
 * place in it, so one failure in a long table can be found.
 */
#include "tests/library/drawing_checks.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "library/drawing_library.h"

namespace tav::test {
namespace {

std::vector<std::size_t> point_counts(const std::vector<PenStroke>& lines) {
    std::vector<std::size_t> counts;
    for (const PenStroke& line : lines)
        counts.push_back(line.size());
    return counts;
}

// The fill count is asserted last, because the loop after it indexes both fill lists. A failed
// assertion leaves only this function, so expect_group goes on to the next row.
void expect_row(const LibraryItem& item, const DrawingRow& row) {
    EXPECT_EQ(item.name, row.name);
    EXPECT_EQ(item.category, row.category);
    EXPECT_EQ(point_counts(item.strokes), row.strokes);
    if (row.total) {
        EXPECT_NEAR(item.timing.total, *row.total, row.total_tolerance);
    }
    EXPECT_EQ(item.timing.draws.size(), item.strokes.size());
    EXPECT_EQ(item.timing.pauses.size(), item.strokes.size());
    if (!item.timing.pauses.empty()) {
        EXPECT_EQ(item.timing.pauses.front(), 0.0f);
    }
    ASSERT_EQ(item.fills.size(), row.fills.size());
    for (std::size_t f = 0; f < row.fills.size(); ++f) {
        SCOPED_TRACE(testing::Message() << "fill " << f);
        const Fill& fill = row.fills[f];
        if (fill.stroke) {
            ASSERT_LT(*fill.stroke, item.strokes.size());
            EXPECT_EQ(item.fills[f], item.strokes[*fill.stroke]);
        } else {
            EXPECT_EQ(item.fills[f].size(), fill.points);
        }
    }
}

}  // namespace

// ASSERT macros need a void function, so this one records a failure and returns by hand.
std::size_t expect_group(std::span<const DrawingRow> rows) {
    const std::span<const LibraryItem> catalogue = drawing_library();
    // Must come before rows.front(), which has no meaning for an empty span.
    if (rows.empty()) {
        ADD_FAILURE() << "a group of no drawings";
        return catalogue.size();
    }
    const std::size_t first = catalogue_index(rows.front().name);
    // A missing drawing gives first equal to the catalogue's size, so the difference is 0 and this
    // check catches it too. With 108 items and first at 100, eleven rows fail because only 8 items
    // remain.
    if (catalogue.size() - first < rows.size()) {
        ADD_FAILURE() << "the catalogue holds no run of " << rows.size() << " drawings from "
                      << rows.front().name;
        return first;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        expect_row(catalogue[first + i], rows[i]);
    }
    return first;
}

std::size_t catalogue_index(std::string_view name) {
    const std::span<const LibraryItem> catalogue = drawing_library();
    return static_cast<std::size_t>(std::ranges::find(catalogue, name, &LibraryItem::name) -
                                    catalogue.begin());
}

// An unknown category gets the number of categories, a rank after all real ones.
std::ptrdiff_t category_rank(std::string_view category) {
    return std::ranges::find(drawing_categories, category) - drawing_categories.begin();
}

std::vector<std::string_view> group_names(void (*add_group)(std::vector<LibraryItem>&)) {
    std::vector<LibraryItem> items;
    add_group(items);
    std::vector<std::string_view> names;
    for (const LibraryItem& item : items)
        names.push_back(item.name);
    return names;
}

std::vector<std::string_view> row_names(std::span<const DrawingRow> rows) {
    std::vector<std::string_view> names;
    for (const DrawingRow& row : rows)
        names.push_back(row.name);
    return names;
}

// A failed assertion ends the whole table, so entries after it are not checked.
void expect_named_points(std::span<const NamedPoint> points, float tolerance) {
    for (const NamedPoint& p : points) {
        SCOPED_TRACE(testing::Message() << p.drawing << (p.in.fill ? ", fill " : ", stroke ")
                                        << p.in.index << ", point " << p.index);
        const LibraryItem* item = find_drawing(p.drawing);
        ASSERT_NE(item, nullptr);
        const std::vector<PenStroke>& lines = p.in.fill ? item->fills : item->strokes;
        ASSERT_LT(p.in.index, lines.size());
        const PenStroke& line = lines[p.in.index];
        ASSERT_FALSE(line.empty());
        // last_point is the largest size_t and would fail the bound check, so it is turned into a
        // real index first; the line is known not to be empty here.
        const std::size_t index = p.index == last_point ? line.size() - 1 : p.index;
        ASSERT_LT(index, line.size());
        expect_near(line[index], p.point, p.tolerance.value_or(tolerance));
    }
}

void expect_pen_pauses(std::span<const PenPause> pauses, float tolerance) {
    for (const PenPause& p : pauses) {
        SCOPED_TRACE(testing::Message() << p.drawing << ", stroke " << p.stroke);
        const LibraryItem* item = find_drawing(p.drawing);
        ASSERT_NE(item, nullptr);
        ASSERT_LT(p.stroke, item->timing.pauses.size());
        EXPECT_NEAR(item->timing.pauses[p.stroke], p.pause, tolerance);
    }
}

}  // namespace tav::test
