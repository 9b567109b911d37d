#include <iterator>

#include <fmt/format.h>

#include "cards/card_kind_pages_p.h"
#include "cards/card_text.h"
#include "cards/count_up.h"
#include "cards/embedded_text.h"
#include "cards/escape_html.h"
#include "embedded/stat_stylesheet.h"
#include "platform/unicode.h"

namespace tav {

// One big number that counts up (a value without a number shows as written), a hand-drawn swoosh
// beneath it, the label and an optional note. No heading.
CardPage stat_page(const CardFields& fields) {
    const std::string_view value = trim(field(fields, "value"));
    const std::string_view note = trim(field(fields, "note"));
    const auto number = parse_chart_number(value);

    CardPage page{std::string(embedded_text(embedded::stat_stylesheet())), {}};
    page.body.reserve(1024 + value.size() + note.size() + field(fields, "label").size());
    auto out = std::back_inserter(page.body);
    fmt::format_to(out, R"(<div class="big a" style="--anim:pop;--dur:.8s">{}</div>)",
                   number ? count_up_span(*number, 0.2f, 1.6f) : escape_html(value));
    fmt::format_to(out,
                   R"(<svg class="sw" viewBox="0 0 600 34" preserveAspectRatio="none">)"
                   R"(<path class="a" pathLength="1" style="--anim:draw;--dur:.9s;{}" )"
                   R"(d="M6,24 C150,6 420,4 594,20"></path></svg>)",
                   delay_style(1.2f));
    fmt::format_to(out, R"(<div class="label a" style="{}">{}</div>)", delay_style(1.4f),
                   markup_bold(trim(field(fields, "label"))));
    if (!note.empty())
        fmt::format_to(out, R"(<div class="note muted a" style="--anim:fade;{}">{}</div>)",
                       delay_style(2.0f), escape_html(note));
    return page;
}

}  // namespace tav
