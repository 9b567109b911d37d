/*
 * Breaks text into lines by character count and searches for a count whose measured width fits.
 * rewrap_text_item estimates the count from the item's present width, has wrap_text fill each
 * line, and measures the result. The measure decides, and a result that is too wide leads to
 * another try with fewer characters.
 */
#include "model/text_wrap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/saturate.h"
#include "base/text_lines.h"
#include "platform/unicode.h"

namespace tav {
namespace {

constexpr std::size_t fewest_chars_per_line = 6;
constexpr int most_tries = 10;

// Looks anywhere before the first letter or digit, so a bullet after leading spaces counts too.
bool has_bullet(std::string_view prefix) {
    return prefix.find_first_of("*-") != std::string_view::npos ||
           prefix.find("\u2022") != std::string_view::npos;
}

}  // namespace

std::string wrap_text(std::string_view text, std::size_t chars_per_line) {
    // The prefix runs up to the first letter or digit; without one there is none.
    const auto runs = alphanumeric_runs(text);
    const std::string_view prefix =
        runs.empty() ? std::string_view{}
                     : text.substr(0, static_cast<std::size_t>(runs.front().data() - text.data()));

    std::string_view lead;
    std::string_view body = text;
    std::string joint = "\n";
    if (has_bullet(prefix)) {
        lead = prefix;
        body = text.substr(prefix.size());
        joint += "    ";
    } else {
        lead = text.substr(0, static_cast<std::size_t>(trim(text).data() - text.data()));
        joint += lead;
    }

    std::string out(lead);
    // Counts words and the spaces between them, not the lead or the indent. With a limit of 8,
    // "one two three" breaks after "two": 3 + 1 + 3 = 7 fits, 7 + 1 + 5 = 13 does not.
    std::size_t line_chars = 0;
    bool first = true;
    for (std::string_view word : split_at_white_space(body)) {
        const std::size_t chars = char_count(word);
        if (first) {
            first = false;
            line_chars = chars;
        } else if (line_chars + 1 + chars <= chars_per_line) {
            out += ' ';
            line_chars += 1 + chars;
        } else {
            out += joint;
            line_chars = chars;
        }
        out += word;
    }
    return out;
}

std::optional<Element> rewrap_text_item(const Element& item, float width,
                                        const ItemMeasure& measure) {
    const Text* text = std::get_if<Text>(&item.kind);
    if (!text) return std::nullopt;
    const std::vector<std::string_view> lines = text_lines(text->text);
    std::size_t longest = 0;
    for (std::string_view line : lines)
        longest = std::max(longest, char_count(line));

    // Takes width as proportional to characters: 40 characters measuring 800 give 20 for a width
    // of 400.
    const float chars = static_cast<float>(longest) * width / measure(item).w;
    std::size_t n = std::max(saturate_cast<std::size_t>(std::floor(chars)), fewest_chars_per_line);
    for (int attempt = 0; attempt < most_tries; ++attempt) {
        // Each try wraps the original lines again, so breaks from a failed try do not pile up.
        Element copy = item;
        std::string& wrapped = std::get<Text>(copy.kind).text;
        wrapped.clear();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) wrapped += '\n';
            wrapped += wrap_text(lines[i], n);
        }
        if (width >= measure(copy).w) return copy;
        if (n <= fewest_chars_per_line) return std::nullopt;
        // Drops an eighth, at least 1, as in 20, 18, 16, 14, 13. From 7 or more this never falls
        // below six.
        n -= std::max<std::size_t>(n / 8, 1);
    }
    return std::nullopt;
}

}  // namespace tav
