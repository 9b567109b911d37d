#include <algorithm>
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
namespace {

// The width of `shown` in ems at the big number's weight, a little over: wide signs count .95,
// narrow ones .3, capitals .78, other ASCII (digits among them) .64 and any other character 1.
float shown_ems(std::string_view shown) {
    constexpr std::u32string_view wide = U"%@MWmw";
    constexpr std::u32string_view narrow = U" !',.:;Iijl|";
    float ems = 0.0f;
    for (const char32_t c : code_points(shown)) {
        if (wide.contains(c))
            ems += 0.95f;
        else if (narrow.contains(c))
            ems += 0.3f;
        else if (c >= U'A' && c <= U'Z')
            ems += 0.78f;
        else
            ems += c < 0x80 ? 0.64f : 1.0f;
    }
    return std::max(ems, 1.0f);
}

}  // namespace

// One big number that counts up (a value without a number shows as written), a hand-drawn swoosh
// beneath it, the label and an optional note. No heading. "--ems", the value's width in ems, lets
// the stylesheet shrink the number to keep it on one line on a narrow card.
CardPage stat_page(const CardFields& fields) {
    const std::string_view value = trim(field(fields, "value"));
    const std::string_view note = trim(field(fields, "note"));
    const auto number = parse_chart_number(value);

    CardPage page{std::string(embedded_text(embedded::stat_stylesheet())), {}};
    page.body.reserve(1024 + value.size() + note.size() + field(fields, "label").size());
    auto out = std::back_inserter(page.body);
    const std::string shown = number ? format_chart_number(*number) : std::string(value);
    fmt::format_to(out, R"(<div class="big a" style="--anim:pop;--dur:.8s;--ems:{:.2f}">{}</div>)",
                   shown_ems(shown),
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
