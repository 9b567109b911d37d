#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/chart_number.h"

namespace tav {

// One line of a chart's data: "Growth, 45%" is the label "Growth" and the number 45%.
struct ChartRow {
    std::string label;
    ChartNumber number;
    friend bool operator==(const ChartRow&, const ChartRow&) = default;
};

// Both readers take `lines`, the part of a field's text not read yet, and move it past every line
// they consume (lines end at "\n"; a "\r" before it is trimmed away). Lines that give no row are
// skipped silently; none means the text is used up.

// The next chart row. The label ends at the first kind of separator the line holds, tried in this
// order: the last tab, "|", ":" or "=", the last ", ", the first ",", the last space. The rest
// must hold a number (parse_chart_number).
std::optional<ChartRow> next_chart_row(std::string_view& lines);

// The next table row: the trimmed line without its outer "|"s, split at `delimiter`, each cell
// trimmed (empty cells kept). Lines of only white space, "|", "-" and ":" (blank lines, the rule
// rows of pasted tables) are skipped.
std::optional<std::vector<std::string>> next_table_row(std::string_view& lines, char delimiter);

// The delimiter of a whole table text: "|" when a line holds one, else a tab, else ",".
char table_delimiter(std::string_view text);

}  // namespace tav
