#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "cards/chart_styles_p.h"
#include "cards/count_up.h"
#include "cards/escape_html.h"

namespace tav {
namespace {

// The scale of bars and columns: the largest absolute value, kept off zero.
double largest_magnitude(std::span<const ChartRow> items) {
    double largest = 1e-9;
    for (const ChartRow& item : items)
        largest = std::fmax(largest, std::abs(item.number.value));
    return largest;
}

}  // namespace

// Bars grow from the left one after another; the gap between starts shrinks for long lists.
void append_bars(std::string& body, std::span<const ChartRow> items, const CardAccents& accents) {
    const double largest = largest_magnitude(items);
    const float gap = std::fmin(0.18f, 2.4f / static_cast<float>(items.size()));
    auto out = std::back_inserter(body);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ChartRow& item = items[i];
        const float start = static_cast<float>(i) * gap + 0.35f;
        const double width = std::fmax(1.5, std::abs(item.number.value) / largest * 100.0);
        fmt::format_to(
            out,
            R"(<div class="row a" style="{}"><div class="lab">{}</div>)"
            R"(<div class="track"><div class="bar a" style="width:{:.1f}%;background:{};)"
            R"(--anim:growx;--dur:1.1s;{}"></div></div><div class="val">{}</div></div>)",
            delay_style(start - 0.15f), escape_html(item.label), width, item_colour(accents, i),
            delay_style(start), count_up_span(item.number, start, 1.1f));
    }
}

// Columns grow from the baseline with their values above and the labels in a row beneath. Dense
// columns keep every label's slot but fill only every k-th, so about nine labels show.
void append_columns(std::string& body, std::span<const ChartRow> items,
                    const CardAccents& accents) {
    const std::size_t count = items.size();
    const bool dense = count > dense_columns_above;
    const std::size_t label_step = (count + 8) / 9;  // count / 9 rounded up
    const double largest = largest_magnitude(items);
    const float gap = std::fmin(0.14f, 2.4f / static_cast<float>(count));
    auto out = std::back_inserter(body);
    body += R"(<div class="cols">)";
    for (std::size_t i = 0; i < count; ++i) {
        const ChartRow& item = items[i];
        const float start = static_cast<float>(i) * gap + 0.35f;
        const double height = std::fmax(1.0, std::abs(item.number.value) / largest * 100.0);
        fmt::format_to(out,
                       R"(<div class="col"><div class="colv a" style="{};--anim:fade">{}</div>)"
                       R"(<div class="colb a" style="height:{:.1f}%;background:{};{};)"
                       R"(--anim:growy;--dur:1s"></div></div>)",
                       delay_style(start + 0.3f), count_up_span(item.number, start, 1.0f), height,
                       dense ? accents[0] : item_colour(accents, i), delay_style(start));
    }
    body += R"(</div><div class="labs">)";
    for (std::size_t i = 0; i < count; ++i) {
        const bool shown = !dense || i % label_step == 0;
        fmt::format_to(out, R"(<div class="a" style="{};--anim:fade">{}</div>)",
                       delay_style(static_cast<float>(i) * gap + 0.3f),
                       shown ? escape_html(items[i].label) : std::string());
    }
    body += "</div>";
}

}  // namespace tav
