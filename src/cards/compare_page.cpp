#include <iterator>
#include <vector>

#include <fmt/format.h>

#include "cards/card_kind_pages_p.h"
#include "cards/card_text.h"
#include "cards/embedded_text.h"
#include "embedded/compare_stylesheet.h"

namespace tav {
namespace {

// One side: its accent comes in through "--c" (border, heading and bullet dots), and its points
// follow the side's own start a quarter second apart.
void compare_side(std::string& body, std::string_view title, std::string_view lines,
                  std::string_view colour, std::string_view keyframe, float start) {
    auto out = std::back_inserter(body);
    fmt::format_to(out, R"(<div class="side a" style="--c:{};--anim:{};{}"><h2>{}</h2>)", colour,
                   keyframe, delay_style(start), markup_bold(title));
    const std::vector<std::string_view> points = card_lines(lines);
    for (std::size_t i = 0; i < points.size(); ++i)
        fmt::format_to(out, R"(<div class="pt a" style="{}">{}</div>)",
                       delay_style(start + 0.4f + static_cast<float>(i) * 0.25f),
                       markup_bold(points[i]));
    body += "</div>";
}

}  // namespace

// Two sides with "vs" between them: the left slides in first, the right rises after it. No
// heading.
CardPage compare_page(const CardFields& fields) {
    const std::string_view left = field(fields, "left");
    const std::string_view right = field(fields, "right");
    CardPage page{std::string(embedded_text(embedded::compare_stylesheet())), {}};
    page.body.reserve(1024 + 2 * (left.size() + right.size()));
    page.body += R"(<div class="cmp">)";
    compare_side(page.body, field(fields, "left_title"), left, "var(--c2)", "left", 0.0f);
    fmt::format_to(std::back_inserter(page.body),
                   R"(<div class="vs a" style="--anim:pop;{}">vs</div>)", delay_style(0.5f));
    compare_side(page.body, field(fields, "right_title"), right, "var(--c1)", "rise", 0.9f);
    page.body += "</div>";
    return page;
}

}  // namespace tav
