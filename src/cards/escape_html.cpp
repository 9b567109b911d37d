/*
 * Copies text byte by byte, swapping five characters for entities; UTF-8 sequences pass unchanged,
 * since their bytes never equal an ASCII character.
 */
#include "cards/escape_html.h"

namespace tav {

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The output is never scanned again, so the ampersand of an inserted entity isn't escaped
    // twice.
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace tav
