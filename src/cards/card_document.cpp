/*
 * Assembles the text of the page that a card is rendered from. card_document gets the card's
 * markup and stylesheet from card_page and then takes one of two paths: an html card that is
 * already a whole document has the script and style text inserted into it, and any other card is
 * wrapped in a fresh page. On both paths the page object script comes ahead of the style text,
 * which starts with the font faces and the theme rule and ends with the still rule.
 */
#include "cards/card_document.h"

#include <algorithm>
#include <cctype>

#include "cards/card_kinds.h"
#include "cards/card_page.h"
#include "cards/card_page_theme.h"
#include "cards/count_up.h"
#include "cards/embedded_text.h"
#include "embedded/measure_script.h"
#include "embedded/page_script.h"
#include "platform/unicode.h"

namespace tav {
namespace {

char ascii_lower(char c) {
    // The cast matters: std::tolower is undefined for a negative value, which a UTF-8 byte can be
    // where char is signed.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Where `needle` (lower-case) first stands in `text` from `from` on, ignoring the case of ASCII
// letters; npos when nowhere.
std::size_t find_ignoring_case(std::string_view text, std::string_view needle,
                               std::size_t from = 0) {
    // Without this check the start iterator below would lie past the end of the text.
    if (from > text.size()) return std::string_view::npos;
    const auto found =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), needle.begin(),
                    needle.end(), [](char a, char b) { return ascii_lower(a) == b; });
    return found == text.end() ? std::string_view::npos
                               : static_cast<std::size_t>(found - text.begin());
}

bool is_whole_document(std::string_view markup) {
    const std::string_view start = trim(markup);
    // Cutting the text to the length of the tag keeps the search from running through a long
    // document; a match can then only be at 0.
    return find_ignoring_case(start.substr(0, 9), "<!doctype") == 0 ||
           find_ignoring_case(start.substr(0, 5), "<html") == 0;
}

// The author's own document with the page pieces in its head.
std::string with_injection(std::string document, std::string_view injection) {
    if (const std::size_t head = find_ignoring_case(document, "<head>");
        head != std::string::npos) {
        // 6 is the length of "<head>". The pieces go in ahead of the author's own head content, so
        // an author's later style rule wins over an equally specific one here.
        document.insert(head + 6, injection);
        return document;
    }
    if (const std::size_t html = find_ignoring_case(document, "<html"); html != std::string::npos) {
        if (const std::size_t end = document.find('>', html); end != std::string::npos) {
            document.insert(end + 1, "<head>" + std::string(injection) + "</head>");
            return document;
        }
    }
    document.insert(0, injection);
    return document;
}

}  // namespace

std::string card_document(const Card& card, const CardTheme& theme, float width) {
    const std::string theme_text = theme_rule(theme.ink, width, theme.font_stack);
    const std::string_view still = card.animate ? std::string_view{} : still_rule();
    CardPage page = card_page(card, theme);

    if (stored_card_kind(card).key == "html" && is_whole_document(page.body)) {
        std::string injection;
        injection.append("<script>").append(page_script()).append("</script><style>");
        injection.append(theme.font_face_rules).append(theme_text).append(still);
        injection.append("</style>");
        return with_injection(std::move(page.body), injection);
    }

    std::string document;
    // Only a first guess to save regrowth; the font rules are counted because they can hold a
    // whole font file as Base64.
    document.reserve(page.body.size() + page.stylesheet.size() + theme.font_face_rules.size() +
                     8192);
    document.append(R"(<!doctype html><html><head><meta charset="utf-8"><script>)");
    document.append(page_script()).append("</script><style>");
    document.append(theme.font_face_rules).append(theme_text).append("\n");
    document.append(base_stylesheet()).append(page.stylesheet).append(still);
    document.append(R"(</style></head><body><div id="card">)").append(page.body);
    // The script stands after the card's markup, so the elements are already parsed when it runs.
    document.append("</div><script>").append(count_up_script()).append("</script></body></html>");
    return document;
}

std::string_view page_script() {
    return embedded_text(embedded::page_script());
}

std::string_view measure_script() {
    return embedded_text(embedded::measure_script());
}

}  // namespace tav
