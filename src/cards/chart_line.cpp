/*
 * Draws the items as an SVG line chart: grid lines, a filled area, the line, then a marker, value
 * and label for each item. One pass over the items finds the value range, from which two small
 * functions map an index to x and a value to y. The path built from them serves both the area and
 * the line. SVG paints in document order, so the markers are written last to lie on top. The list
 * must not be empty.
 */
#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "cards/chart_styles_p.h"
#include "cards/escape_html.h"

namespace tav {
namespace {

// The drawing is 1000 by 470 units; the plot spans x 40 to 960 and y 70 (top) to 380 (the
// baseline), with the labels on y 430 beneath it.
constexpr int view_width = 1000;
constexpr int view_height = 470;
constexpr double plot_left = 40.0;
constexpr double plot_width = 920.0;
constexpr double plot_top = 70.0;
constexpr double plot_height = 310.0;
constexpr double baseline = plot_top + plot_height;
// The line draws in this many seconds, and each marker pops as it passes.
constexpr float draw_start = 0.3f;
constexpr float draw_time = 1.8f;

}  // namespace

// The baseline is zero, or the smallest value when one is negative; the largest value touches the
// top. A single item sits at the left edge.
void append_line(std::string& body, std::span<const ChartRow> items, const CardAccents& accents) {
    // Starting at zero keeps the baseline at zero for positive data, while the top starts from the
    // first value so that all-negative data still fills the plot. Values -5 and 10 give a range of
    // 15, with -5 on y 380 and 10 on y 70.
    double low = 0.0;
    double high = items.front().number.value;
    for (const ChartRow& item : items) {
        low = std::fmin(low, item.number.value);
        high = std::fmax(high, item.number.value);
    }
    // When all values are equal and not positive the difference is zero; the tiny floor avoids 0 /
    // 0 and puts those points on the baseline.
    const double range = std::fmax(1e-9, high - low);
    // The number of gaps between items, at least one so that a single item does not divide by
    // zero.
    const std::size_t steps = std::max<std::size_t>(2, items.size()) - 1;
    const auto x_of = [&](std::size_t i) {
        return plot_left + static_cast<double>(i) * plot_width / static_cast<double>(steps);
    };
    const auto y_of = [&](const ChartRow& item) {
        return baseline - (item.number.value - low) / range * plot_height;
    };

    std::string path;
    path.reserve(items.size() * 16);
    for (std::size_t i = 0; i < items.size(); ++i)
        fmt::format_to(std::back_inserter(path), "{}{:.1f},{:.1f}", i == 0 ? 'M' : 'L', x_of(i),
                       y_of(items[i]));

    auto out = std::back_inserter(body);
    const std::string_view colour = accents[0];
    fmt::format_to(out, R"(<div class="chart"><svg viewBox="0 0 {} {}">)", view_width, view_height);
    // Four lines split the plot into thirds, at y 70, 173.3, 276.7 and 380.
    for (int k = 0; k < 4; ++k) {
        const double y = plot_top + k * plot_height / 3.0;
        fmt::format_to(out,
                       R"(<line class="grid a" style="--anim:fade;{}" x1="40" x2="960" )"
                       R"(y1="{:.1f}" y2="{:.1f}"></line>)",
                       delay_style(0.2f), y, y);
    }
    // The line's path is continued down to the baseline under the last item, back to below the
    // first, and closed, which makes a fillable shape.
    fmt::format_to(out,
                   R"(<path class="area a" style="fill:{};--anim:fade;--dur:1s;{}" )"
                   R"(d="{}L{:.1f},{:.1f}L{:.1f},{:.1f}Z"></path>)",
                   colour, delay_style(1.6f), path, x_of(items.size() - 1), baseline, x_of(0),
                   baseline);
    // A path length of 1 lets one dash animation fit a line of any real length. The 1.8s written
    // here must stay equal to draw_time, or the markers fall out of step.
    fmt::format_to(
        out,
        R"(<path class="ln a" pathLength="1" style="stroke:{};--anim:draw;--dur:1.8s;{}" )"
        R"(d="{}"></path>)",
        colour, delay_style(draw_start), path);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double x = x_of(i);
        const double y = y_of(items[i]);
        // The drawing time is shared evenly by index: with four items, the second pops at 1 * 1.8
        // / 3 + 0.3 = 0.9 s and the last at 2.1 s.
        const float pop =
            static_cast<float>(i) * draw_time / static_cast<float>(steps) + draw_start;
        fmt::format_to(out,
                       R"(<g class="a" style="--anim:pop;transform-origin:{:.1f}px {:.1f}px;{}">)"
                       R"(<circle cx="{:.1f}" cy="{:.1f}" r="11" fill="{}" stroke="white" )"
                       R"(stroke-width="4"></circle><text x="{:.1f}" y="{:.1f}" )"
                       R"(text-anchor="middle" font-size="26" font-weight="700">{}</text></g>)",
                       x, y, delay_style(pop), x, y, colour, x, y - 24.0,
                       escape_html(format_chart_number(items[i].number)));
        fmt::format_to(out,
                       R"(<text class="a" style="--anim:fade;{}" x="{:.1f}" y="430.0" )"
                       R"(text-anchor="middle" font-size="24" opacity=".7">{}</text>)",
                       delay_style(0.2f), x, escape_html(items[i].label));
    }
    body += "</svg></div>";
}

}  // namespace tav
