#include <fmt/format.h>

#include "cards/card_kind_pages_p.h"
#include "cards/embedded_text.h"
#include "cards/escape_html.h"
#include "embedded/lower_third_stylesheet.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// The stylesheet's ".box" rule holds these two words where the box's background and text
// colours go, which depend on the ink.
constexpr std::string_view box_fill_word = "BOXFILL";
constexpr std::string_view box_text_word = "BOXTEXT";

void fill_in(std::string& text, std::string_view word, std::string_view value) {
    text.replace(text.find(word), word.size(), value);
}

}  // namespace

CardPage lower_third_page(const CardFields& fields, bool light_ink) {
    // A light ink means a dark board: the box is light with dark text, and the other way round.
    std::string stylesheet(embedded_text(embedded::lower_third_stylesheet()));
    fill_in(stylesheet, box_fill_word, light_ink ? "rgba(250,250,252,.96)" : "rgba(22,24,32,.94)");
    fill_in(stylesheet, box_text_word, light_ink ? "#16181f" : "#ffffff");
    std::string body =
        fmt::format(R"(<div class="lt"><div class="acc a" style="--anim:growy;--dur:.45s"></div>)"
                    R"(<div class="box a" style="--anim:wipe;--dur:.7s;{}">)"
                    R"(<div class="nm a" style="--anim:left;{}">{}</div>)"
                    R"(<div class="rl a" style="--anim:fade;{}">{}</div></div></div>)",
                    delay_style(0.3f), delay_style(0.6f), escape_html(trim(field(fields, "name"))),
                    delay_style(0.95f), escape_html(trim(field(fields, "role"))));
    return {std::move(stylesheet), std::move(body)};
}

}  // namespace tav
