/*
 * Lays out a list of steps as a row or a column, with a connecting line and a numbered marker for
 * each step. One decision, made by fits_row, picks the class names, the direction in which the
 * line grows and the stylesheet, so these have to change together.
 */
#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "cards/card_kind_pages_p.h"
#include "cards/card_text.h"
#include "cards/embedded_text.h"
#include "embedded/steps_column_stylesheet.h"
#include "embedded/steps_row_stylesheet.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// A row holds at most this many steps, each shorter than `row_step_chars` characters; longer
// lists stack in a column.
constexpr std::size_t row_steps = 5;
constexpr std::size_t row_step_chars = 35;

// An empty list fits a row. Length is measured with char_count and has to stay below the limit, so
// 34 passes and 35 doesn't.
bool fits_row(const std::vector<std::string_view>& steps) {
    return steps.size() <= row_steps && std::ranges::all_of(steps, [](std::string_view step) {
               return char_count(step) < row_step_chars;
           });
}

}  // namespace

CardPage steps_page(const CardFields& fields) {
    const std::vector<std::string_view> steps = card_lines(field(fields, "steps"));
    const bool row = fits_row(steps);
    const float count = static_cast<float>(std::max<std::size_t>(1, steps.size()));
    // Two steps are held at 0.8, five get 0.64 and ten are held at 0.35. The count is at least 1,
    // so an empty list doesn't divide by zero.
    const float gap = std::clamp(3.2f / count, 0.35f, 0.8f);

    std::string body = card_title_heading(fields);
    auto out = std::back_inserter(body);
    // The line's duration is the count times the gap, so it grows while the steps appear: 3.2s for
    // five steps, whose markers get delays from 0.3 to 2.86.
    fmt::format_to(out,
                   R"(<div class="{}"><div class="{}" style="--anim:{};--dur:{:.2f}s;{}"></div>)",
                   row ? "hs" : "vs", row ? "hline a" : "vline a", row ? "growx" : "growy",
                   count * gap, delay_style(0.3f));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const float start = static_cast<float>(i) * gap + 0.3f;
        fmt::format_to(out,
                       R"(<div class="st"><div class="n a" style="--anim:pop;{}">{}</div>)"
                       R"(<div class="t a" style="{}">{}</div></div>)",
                       delay_style(start), i + 1, delay_style(start + 0.15f),
                       markup_bold(steps[i]));
    }
    body += "</div>";
    const auto sheet = row ? embedded::steps_row_stylesheet() : embedded::steps_column_stylesheet();
    return {std::string(embedded_text(sheet)), std::move(body)};
}

}  // namespace tav
