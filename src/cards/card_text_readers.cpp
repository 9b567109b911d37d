/*
 * Cuts field text into chart rows and table rows, one line at a time. The caller holds a view of
 * the unread text and calls a reader until it returns nothing; each call shortens that view, so
 * the view itself is the only state between calls. The returned strings are copies and do not
 * depend on the field's text.
 */
#include "cards/card_text_readers.h"

#include <algorithm>
#include <utility>

#include "platform/unicode.h"

namespace tav {
namespace {

// The next line, trimmed, and `lines` moved past it.
std::string_view take_line(std::string_view& lines) {
    const std::size_t end = std::min(lines.find('\n'), lines.size());
    const std::string_view line = lines.substr(0, end);
    // The last line may have no line feed; without the limit, end + 1 would run past the view.
    lines.remove_prefix(std::min(end + 1, lines.size()));
    return trim(line);
}

struct Separator {
    std::size_t at = std::string_view::npos;
    std::size_t size = 0;
};

Separator label_end(std::string_view line) {
    for (const char c : {'\t', '|', ':', '='}) {
        if (const std::size_t at = line.rfind(c); at != std::string_view::npos) return {at, 1};
    }
    // "Revenue, $1,200" splits at the comma followed by a space, so the number keeps its own
    // comma. "Revenue,1,200" has no such pair, and splitting at the first comma gives "Revenue"
    // and "1,200".
    if (const std::size_t at = line.rfind(", "); at != std::string_view::npos) return {at, 2};
    if (const std::size_t at = line.find(','); at != std::string_view::npos) return {at, 1};
    if (const std::size_t at = line.rfind(' '); at != std::string_view::npos) return {at, 1};
    return {};
}

// Blank lines and rule rows such as "|---|:--:|".
bool is_rule_line(std::string_view line) {
    // A blank line passes too, since it has no piece that fails the test.
    return std::ranges::all_of(split_at_white_space(line), [](std::string_view piece) {
        return piece.find_first_not_of("|-:") == std::string_view::npos;
    });
}

}  // namespace

std::optional<ChartRow> next_chart_row(std::string_view& lines) {
    while (!lines.empty()) {
        const std::string_view line = take_line(lines);
        const Separator separator = label_end(line);
        if (separator.at == std::string_view::npos) continue;
        auto number = parse_chart_number(line.substr(separator.at + separator.size));
        if (!number) continue;
        return ChartRow{std::string(trim(line.substr(0, separator.at))), std::move(*number)};
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> next_table_row(std::string_view& lines, char delimiter) {
    while (!lines.empty()) {
        std::string_view line = take_line(lines);
        if (is_rule_line(line)) continue;
        while (line.starts_with('|'))
            line.remove_prefix(1);
        while (line.ends_with('|'))
            line.remove_suffix(1);
        std::vector<std::string> cells;
        for (;;) {
            const std::size_t end = std::min(line.find(delimiter), line.size());
            cells.emplace_back(trim(line.substr(0, end)));
            // A delimiter at the end leaves an empty rest, which still becomes a cell: "a,b,"
            // gives "a", "b" and "".
            if (end == line.size()) break;
            line.remove_prefix(end + 1);
        }
        return cells;
    }
    return std::nullopt;
}

char table_delimiter(std::string_view text) {
    if (text.contains('|')) return '|';
    if (text.contains('\t')) return '\t';
    return ',';
}

}  // namespace tav
