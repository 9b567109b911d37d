/*
 * Builds the quote card: a quotation mark, the quote as one animated span per word, and an
 * optional author line. The bold state lives in quote_page and is passed by reference through each
 * append_word call, so words have to be appended in order. A role is shown only together with an
 * author.
 */
#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "cards/card_kind_pages_p.h"
#include "cards/embedded_text.h"
#include "cards/escape_html.h"
#include "embedded/quote_stylesheet.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// Appends one word's markup. The bold switch flips at every "**" and carries into the next word,
// so "**two words**" makes both words bold, each in a strong element of its own.
void append_word(std::string& out, std::string_view word, bool& bold) {
    for (std::size_t start = 0;;) {
        const std::size_t star = word.find("**", start);
        // Without a further "**", star is npos and the length is cut to the rest of the word.
        // "a**b" gives a plain "a" and a strong "b"; empty pieces add no element.
        const std::string_view piece = word.substr(start, star - start);
        if (!piece.empty()) {
            if (bold)
                out += "<strong>" + escape_html(piece) + "</strong>";
            else
                out += escape_html(piece);
        }
        if (star == std::string_view::npos) return;
        bold = !bold;
        start = star + 2;
    }
}

}  // namespace

CardPage quote_page(const CardFields& fields) {
    const std::vector<std::string_view> words = split_at_white_space(field(fields, "quote"));
    const float count = static_cast<float>(words.size());
    // The gap shrinks as the quote grows: 10 words are held at 0.22, 20 words get 0.13 and 50
    // words are held at 0.06. The inner max keeps an empty quote from dividing by zero.
    const float gap = std::clamp(2.6f / std::max(1.0f, count), 0.06f, 0.22f);

    std::string body =
        R"(<div class="q"><div class="mark a" style="--anim:pop">“</div><div class="qt">)";
    auto out = std::back_inserter(body);
    bool bold = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        fmt::format_to(out, R"(<span class="w a" style="--dur:.5s;{}">)",
                       delay_style(static_cast<float>(i) * gap + 0.4f));
        append_word(body, words[i], bold);
        body += " </span>";
    }
    body += "</div>";
    const std::string_view author = trim(field(fields, "author"));
    if (!author.empty()) {
        fmt::format_to(out, R"(<div class="by a" style="--anim:left;{}">— {})",
                       delay_style(count * gap + 0.6f), escape_html(author));
        const std::string_view role = trim(field(fields, "role"));
        if (!role.empty()) fmt::format_to(out, "<span>, {}</span>", escape_html(role));
        body += "</div>";
    }
    body += "</div>";
    return {std::string(embedded_text(embedded::quote_stylesheet())), std::move(body)};
}

}  // namespace tav
