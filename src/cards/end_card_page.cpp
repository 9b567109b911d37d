/*
 * Builds the end card's markup and pairs it with its stylesheet. The headline is split into words,
 * each in its own animated span, and its word count sets when the optional subline and button
 * start. Fields that are blank after trimming leave no element behind.
 */
#include <fmt/format.h>

#include <iterator>

#include "cards/card_kind_pages_p.h"
#include "cards/card_text.h"
#include "cards/embedded_text.h"
#include "cards/escape_html.h"
#include "embedded/end_card_stylesheet.h"
#include "platform/unicode.h"

namespace tav {

CardPage end_card_page(const CardFields& fields) {
    const std::vector<std::string_view> words = split_at_white_space(field(fields, "headline"));
    std::string body = R"(<div class="hl">)";
    auto out = std::back_inserter(body);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Splitting dropped the white space, so each span ends with a space of its own. Three
        // words get delays of 0.2, 0.36 and 0.52; the subline then gets 0.98 and the button 1.48.
        fmt::format_to(out, R"(<span class="w a" style="--anim:pop;--dur:.6s;{}">{} </span>)",
                       delay_style(static_cast<float>(i) * 0.16f + 0.2f), escape_html(words[i]));
    }
    body += "</div>";
    // The subline and the button keep their starts whether or not the other is there.
    const float headline_time = static_cast<float>(words.size()) * 0.16f;
    const std::string_view subline = trim(field(fields, "subline"));
    if (!subline.empty()) {
        fmt::format_to(out, R"(<div class="sl a" style="{}">{}</div>)",
                       delay_style(headline_time + 0.5f), markup_bold(subline));
    }
    const std::string_view action = trim(field(fields, "action"));
    if (!action.empty()) {
        fmt::format_to(out, R"(<div class="cta a" style="--anim:pop;--dur:.7s;{}">{}</div>)",
                       delay_style(headline_time + 1.0f), escape_html(action));
    }
    return {std::string(embedded_text(embedded::end_card_stylesheet())), std::move(body)};
}

}  // namespace tav
