/*
 * Wraps the equation, converted to MathML, in an element with a wipe animation, adds a caption if
 * there is one, and returns both with the stylesheet.
 */
#include <fmt/format.h>

#include <iterator>

#include "cards/card_kind_pages_p.h"
#include "cards/card_text.h"
#include "cards/embedded_text.h"
#include "cards/tex_to_mathml.h"
#include "embedded/equation_stylesheet.h"
#include "platform/unicode.h"

namespace tav {

CardPage equation_page(const CardFields& fields) {
    // The wipe reveals the equation from left to right.
    std::string body = fmt::format(
        R"(<div class="eq a" style="--anim:wipe;--dur:1.6s;animation-timing-function:ease-in-out">)"
        R"(<math display="block"><mrow>{}</mrow></math></div>)",
        tex_to_mathml(field(fields, "equation")));
    // A caption of white space alone counts as absent. Its delay of 1.5 is set against the wipe's
    // duration of 1.6s.
    const std::string_view caption = trim(field(fields, "caption"));
    if (!caption.empty()) {
        fmt::format_to(std::back_inserter(body), R"(<div class="cap a" style="{}">{}</div>)",
                       delay_style(1.5f), markup_bold(caption));
    }
    return {std::string(embedded_text(embedded::equation_stylesheet())), std::move(body)};
}

}  // namespace tav
