/*
 * Builds the page of a chart card from its fields. The data text is read into rows, a style is
 * taken from the style field or chosen from the rows, and that style decides both the stylesheet
 * and the function that appends the markup after the heading. The stylesheet and the markup must
 * come from the same style and item count, since the classes in one are styled by the other.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "cards/card_kind_pages_p.h"
#include "cards/card_text.h"
#include "cards/chart_styles_p.h"
#include "cards/embedded_text.h"
#include "embedded/bars_stylesheet.h"
#include "embedded/columns_dense_stylesheet.h"
#include "embedded/columns_stylesheet.h"
#include "embedded/line_stylesheet.h"
#include "embedded/pie_stylesheet.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// The words of the styles, in the order of ChartStyle.
constexpr std::array<std::string_view, 5> style_words{"bars", "columns", "line", "donut", "pie"};

constexpr std::array<std::string_view, 12> month_starts{"jan", "feb", "mar", "apr", "may", "jun",
                                                        "jul", "aug", "sep", "oct", "nov", "dec"};

// A year, a date or a month name.
bool time_like(std::string_view label) {
    if (label.empty()) return false;
    if (label.front() >= '0' && label.front() <= '9') return true;
    const std::string lower = to_lower(label);
    // Only the start of the label is compared, in lower case, so "Sept", "SEPTEMBER" and "Sep 4"
    // match, and so does any other word that begins with a month's three letters.
    return std::ranges::any_of(month_starts,
                               [&](std::string_view month) { return lower.starts_with(month); });
}

bool is_share(const ChartRow& item) {
    // Trimming accepts "45 %" as well as "45%"; any further text after the sign rules the item
    // out.
    return item.number.value >= 0.0 && trim(item.number.suffix) == "%";
}

std::string_view chart_stylesheet(ChartStyle style, std::size_t count) {
    switch (style) {
        case ChartStyle::Bars:
            return embedded_text(embedded::bars_stylesheet());
        case ChartStyle::Columns:
            // This must use the same limit as append_columns, which leaves out labels and varied
            // colours above it: 24 items get the normal sheet, 25 the dense one.
            return embedded_text(count > dense_columns_above ? embedded::columns_dense_stylesheet()
                                                             : embedded::columns_stylesheet());
        case ChartStyle::Line:
            return embedded_text(embedded::line_stylesheet());
        case ChartStyle::Donut:
        case ChartStyle::Pie:
            return embedded_text(embedded::pie_stylesheet());
    }
    return {};
}

}  // namespace

ChartStyle pick_chart_style(std::string_view style, std::span<const ChartRow> items) {
    // The position of the word is cast straight to the enum, so the words and ChartStyle must keep
    // the same order.
    if (const auto named = std::ranges::find(style_words, style); named != style_words.end())
        return static_cast<ChartStyle>(named - style_words.begin());
    const std::size_t count = items.size();
    // Time labels are tested before shares, so four months whose percentages sum to 100 still make
    // a line.
    if (count >= 4 && std::ranges::all_of(items, time_like, &ChartRow::label))
        return ChartStyle::Line;
    if (count <= 6 && std::ranges::all_of(items, is_share)) {
        double sum = 0.0;
        for (const ChartRow& item : items)
            sum += item.number.value;
        // The tolerance allows for rounded shares: three times 33.3% sums to 99.9 and makes a
        // donut, while 30% and 60% fall through to bars.
        if (std::abs(sum - 100.0) < 1.5) return ChartStyle::Donut;
    }
    return count < 8 ? ChartStyle::Bars : ChartStyle::Columns;
}

CardPage chart_page(const CardFields& fields, const CardAccents& accents) {
    std::vector<ChartRow> items;
    // Each call moves `lines` on, which is what ends the loop; lines without a number add no item.
    for (std::string_view lines = field(fields, "data"); auto item = next_chart_row(lines);)
        items.push_back(std::move(*item));

    CardPage page{{}, card_title_heading(fields)};
    // The append functions need at least one item, as they take the first one or divide by the
    // count, so an empty chart returns here with a hint and no stylesheet.
    if (items.empty()) {
        page.body +=
            R"(<p class="muted" style="font-size:30px">Add numbers, one per line: label, value</p>)";
        return page;
    }
    const ChartStyle style = pick_chart_style(field(fields, "style"), items);
    page.stylesheet = chart_stylesheet(style, items.size());
    // Each item's markup runs to a few hundred bytes in every style.
    page.body.reserve(page.body.size() + 1024 + items.size() * 640);
    switch (style) {
        case ChartStyle::Bars:
            append_bars(page.body, items, accents);
            break;
        case ChartStyle::Columns:
            append_columns(page.body, items, accents);
            break;
        case ChartStyle::Line:
            append_line(page.body, items, accents);
            break;
        case ChartStyle::Donut:
        case ChartStyle::Pie:
            append_slices(page.body, items, accents, style);
            break;
    }
    return page;
}

}  // namespace tav
