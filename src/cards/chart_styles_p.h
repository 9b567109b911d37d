#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cards/card_page_theme.h"
#include "cards/card_text_readers.h"

namespace tav {

enum class ChartStyle : std::uint8_t { Bars, Columns, Line, Donut, Pie };

// The style the `style` field names exactly (same case, no trimming: "bars", "columns", "line",
// "donut", "pie"). Any other word chooses from the items: line for four or more time-like labels
// (each starting with a digit or a month's three letters), donut for at most six percentage shares
// that sum to within 1.5 of 100, else bars below eight items and columns from eight on. Pie is
// only ever named.
ChartStyle pick_chart_style(std::string_view style, std::span<const ChartRow> items);

// Columns above this many items are dense: one colour, no values, every k-th label.
inline constexpr std::size_t dense_columns_above = 24;

// The markup of each style for a non-empty list of items, appended to `body`. Colours are the
// accents written out; labels and numbers arrive escaped.
void append_bars(std::string& body, std::span<const ChartRow> items, const CardAccents& accents);
void append_columns(std::string& body, std::span<const ChartRow> items, const CardAccents& accents);
void append_line(std::string& body, std::span<const ChartRow> items, const CardAccents& accents);
// Donut or pie: one circle stroke per item covering its share of the positive total; the donut
// adds the largest number, counting, in its centre.
void append_slices(std::string& body, std::span<const ChartRow> items, const CardAccents& accents,
                   ChartStyle style);

// The accent of item i: the six colours in turn.
inline std::string_view item_colour(const CardAccents& accents, std::size_t i) {
    return accents[i % accents.size()];
}

}  // namespace tav
