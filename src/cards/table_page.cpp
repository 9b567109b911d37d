#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "cards/card_kind_pages_p.h"
#include "cards/card_text.h"
#include "cards/card_text_readers.h"
#include "cards/embedded_text.h"
#include "embedded/table_stylesheet.h"
#include "platform/unicode.h"

namespace tav {
namespace {

using TableRow = std::vector<std::string>;

// A number with at most a one-byte sign before it and a short unit after it: "45", "$12",
// "3.5%", "12 kg", but not "€9", "USD 12" or "12 apples".
bool numeric_cell(std::string_view cell) {
    const auto number = parse_chart_number(cell);
    return number && trim(number->prefix).size() <= 1 && trim(number->suffix).size() <= 2;
}

// Columns after the first align right when every data row holds a number there.
bool numeric_column(std::span<const TableRow> data, std::size_t column) {
    return column >= 1 && std::ranges::all_of(data, [&](const TableRow& row) {
               return column < row.size() && numeric_cell(row[column]);
           });
}

constexpr std::string_view num_class = R"( class="num")";

}  // namespace

// The first row is the header; data rows slide in one after another and are cut or padded to
// the header's width.
CardPage table_page(const CardFields& fields) {
    const std::string_view text = field(fields, "rows");
    const char delimiter = table_delimiter(text);
    std::vector<TableRow> rows;
    for (std::string_view lines = text; auto row = next_table_row(lines, delimiter);)
        rows.push_back(std::move(*row));

    CardPage page{std::string(embedded_text(embedded::table_stylesheet())),
                  card_title_heading(fields)};
    if (rows.empty()) return page;
    const TableRow& header = rows.front();
    const std::span<const TableRow> data = std::span(rows).subspan(1);
    std::string& body = page.body;
    body.reserve(body.size() + 512 + text.size() * 2 + rows.size() * header.size() * 48);
    auto out = std::back_inserter(body);

    body += R"(<table><thead><tr class="a" style="--anim:fade">)";
    for (std::size_t j = 0; j < header.size(); ++j)
        fmt::format_to(out, "<th{}>{}</th>", numeric_column(data, j) ? num_class : "",
                       markup_bold(header[j]));
    body += "</tr></thead><tbody>";
    const float gap =
        std::fmin(0.22f, 2.5f / static_cast<float>(std::max<std::size_t>(1, data.size())));
    for (std::size_t r = 0; r < data.size(); ++r) {
        fmt::format_to(out, R"(<tr class="a" style="--anim:left;{}">)",
                       delay_style(static_cast<float>(r) * gap + 0.35f));
        for (std::size_t j = 0; j < header.size(); ++j) {
            const std::string_view cell = j < data[r].size() ? data[r][j] : std::string_view{};
            fmt::format_to(out, "<td{}>{}</td>", j >= 1 && numeric_cell(cell) ? num_class : "",
                           markup_bold(cell));
        }
        body += "</tr>";
    }
    body += "</tbody></table>";
    return page;
}

}  // namespace tav
