/*
 * Prepares field text for card pages. Multi-line text is cut into trimmed, non-empty lines, and
 * card_lines also strips list bullets from them; the results are views into the caller's text,
 * which must outlive them. Text for markup is escaped first and only then given its bold tags,
 * which the title heading builds on.
 */
#include "cards/card_text.h"

#include <algorithm>
#include <array>

#include "cards/escape_html.h"
#include "platform/unicode.h"

namespace tav {
namespace {

constexpr std::array<std::string_view, 3> list_bullets{"*", "-", "\u2022"};

}  // namespace

// Removes marks repeatedly: "--x" becomes "x", but "- -x" stops at " -x" because the space is no
// mark. No mark may be empty, or the loop would never end.
std::string_view without_leading_marks(std::string_view text,
                                       std::span<const std::string_view> marks) {
    for (;;) {
        const auto mark =
            std::ranges::find_if(marks, [&](std::string_view m) { return text.starts_with(m); });
        if (mark == marks.end()) return text;
        text.remove_prefix(mark->size());
    }
}

std::vector<std::string_view> trimmed_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Without a further line feed find gives npos, which min turns into the rest of the text.
        const std::size_t end = std::min(text.find('\n'), text.size());
        // Trimming also drops the "\r" of a Windows line end.
        const std::string_view line = trim(text.substr(0, end));
        if (!line.empty()) lines.push_back(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

std::vector<std::string_view> card_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (const std::string_view line : trimmed_lines(text)) {
        const std::string_view item = trim(without_leading_marks(line, list_bullets));
        // A line of bullets alone, such as "---", is empty by now and dropped.
        if (!item.empty()) lines.push_back(item);
    }
    return lines;
}

std::string markup_bold(std::string_view text) {
    // Escaping after the tags were added would turn them into visible text.
    const std::string escaped = escape_html(text);
    std::string_view rest = escaped;
    std::string out;
    out.reserve(escaped.size());
    bool open = false;
    for (std::size_t star = rest.find("**"); star != std::string_view::npos;
         star = rest.find("**")) {
        out += rest.substr(0, star);
        out += open ? "</strong>" : "<strong>";
        open = !open;
        rest.remove_prefix(star + 2);
    }
    out += rest;
    // Closes an unpaired mark: "a **b" gives "a <strong>b</strong>".
    if (open) out += "</strong>";
    return out;
}

std::string card_title_heading(const std::map<std::string, std::string>& fields) {
    const auto title = fields.find("title");
    if (title == fields.end()) return {};
    const std::string_view text = trim(title->second);
    if (text.empty()) return {};
    return "<h1 class=\"a\">" + markup_bold(text) + "</h1>";
}

}  // namespace tav
