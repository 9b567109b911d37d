#include "engine/thorvg/svg_scan.h"

#include <fmt/core.h>

#include "render/thorvg/vector_limits.h"

namespace tav::engine {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Where the markup that starts at `at` ends: the index just past `close`, or npos.
std::size_t past(std::string_view text, std::size_t at, std::string_view close) {
    const std::size_t found = text.find(close, at);
    return found == npos ? npos : found + close.size();
}

// The index just past the '>' that ends a tag or declaration starting at `at`, skipping quoted
// text and, in a declaration, its internal subset in brackets; npos when there is none.
std::size_t past_tag(std::string_view text, std::size_t at) {
    int brackets = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = text.find(c, i + 1);
            if (i == npos) return npos;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return i + 1;
        }
    }
    return npos;
}

}  // namespace

std::expected<void, std::string> check_svg_text(std::string_view text) {
    std::size_t elements = 0;
    int depth = 0;
    std::size_t i = 0;
    while ((i = text.find('<', i)) != npos) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            i = past(text, i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = past(text, i + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = past(text, i + 2, "?>");
        } else if (rest.starts_with("<!")) {
            i = past_tag(text, i + 2);
        } else if (rest.starts_with("</")) {
            --depth;
            i = past_tag(text, i + 2);
        } else {
            i = past_tag(text, i + 1);
            const bool empty = i != npos && text[i - 2] == '/';
            if (++elements > max_svg_elements) {
                return std::unexpected(
                    fmt::format("it has more than {} elements", max_svg_elements));
            }
            if (!empty && ++depth > max_vector_nesting) {
                return std::unexpected(
                    fmt::format("its elements nest deeper than {} levels", max_vector_nesting));
            }
        }
        if (i == npos) break;
    }
    return {};
}

}  // namespace tav::engine
