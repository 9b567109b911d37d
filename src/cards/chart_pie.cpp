#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "cards/chart_styles_p.h"
#include "cards/count_up.h"
#include "cards/escape_html.h"

namespace tav {

// Each item is a dash along one circle of path length 100, offset by the shares before it; the
// stylesheet turns the circle so the first slice starts at the top. Every dash loses 0.4 to leave
// a thin gap, and a slice of no share keeps a sliver of 0.1. The pie's stroke, twice its radius
// wide, fills the disc.
void append_slices(std::string& body, std::span<const ChartRow> items, const CardAccents& accents,
                   ChartStyle style) {
    const bool donut = style == ChartStyle::Donut;
    const int radius = donut ? 150 : 75;
    const int stroke_width = donut ? 56 : 150;
    double total = 0.0;
    for (const ChartRow& item : items)
        total += std::fmax(0.0, item.number.value);
    total = std::fmax(1e-9, total);
    const float gap = std::fmin(0.35f, 2.4f / static_cast<float>(items.size()));
    const auto start_of = [&](std::size_t i) { return static_cast<float>(i) * gap + 0.3f; };

    auto out = std::back_inserter(body);
    body += R"(<div class="pie"><div style="position:relative"><svg viewBox="0 0 380 380">)";
    double before = 0.0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double share = std::fmax(0.0, items[i].number.value) / total * 100.0;
        // 0 - before, not -before: the first offset reads 0.00 rather than -0.00.
        fmt::format_to(out,
                       R"(<circle class="a" pathLength="100" cx="190" cy="190" r="{}" fill="none" )"
                       R"(stroke="{}" stroke-width="{}" stroke-dasharray="{:.2f} 100" )"
                       R"(stroke-dashoffset="{:.2f}" style="--anim:seg;--dur:.9s;{}"></circle>)",
                       radius, item_colour(accents, i), stroke_width, std::fmax(0.1, share - 0.4),
                       0.0 - before, delay_style(start_of(i)));
        before += share;
    }
    body += "</svg>";
    if (donut) {
        // The largest value; the last of equal ones.
        const ChartRow* largest = &items.front();
        for (const ChartRow& item : items)
            if (item.number.value >= largest->number.value) largest = &item;
        fmt::format_to(out,
                       R"(<div class="mid a" style="position:absolute;inset:0;display:flex;)"
                       R"(align-items:center;justify-content:center;--anim:pop;{}">{}</div>)",
                       delay_style(0.5f), count_up_span(largest->number, 0.5f, 1.2f));
    }
    body += R"(</div><div class="legend">)";
    for (std::size_t i = 0; i < items.size(); ++i) {
        const float start = start_of(i);
        fmt::format_to(out,
                       R"(<div class="li a" style="--anim:left;{}"><span class="dot" )"
                       R"(style="background:{}"></span>{}<b>{}</b></div>)",
                       delay_style(start), item_colour(accents, i), escape_html(items[i].label),
                       count_up_span(items[i].number, start, 0.9f));
    }
    body += "</div></div>";
}

}  // namespace tav
