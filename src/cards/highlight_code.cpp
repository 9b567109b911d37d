/*
 * Colours one line of code in a single pass from left to right. At each position the first
 * matching rule takes a whole token, appends it escaped and moves on: open block, line comment,
 * block start, string, number, identifier, then any single character. The order matters, since a
 * comment mark inside a string is swallowed with the string. Only block_open passes from line to
 * line, so a caller feeds the lines in order and hands each result to the next call.
 */
#include "cards/highlight_code.h"

#include <fmt/format.h>

#include <iterator>

#include "cards/escape_html.h"
#include "platform/unicode.h"

namespace tav {
namespace {

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The characters of an identifier after its first; no number starts right after one of them.
bool is_word_char(char32_t c) {
    return c == U'_' || is_unicode_letter(c) || is_unicode_digit(c);
}

// Numbers run over these, so 0x1F, 3.14 and 1_000 are one token each.
bool is_number_char(char c) {
    return is_ascii_digit(c) || is_ascii_letter(c) || c == '.' || c == '_';
}

std::string_view line_comment(CommentStyle style) {
    switch (style) {
        case CommentStyle::Hash:
            return "#";
        case CommentStyle::Slash:
            return "//";
        case CommentStyle::Dash:
            return "--";
    }
    return "#";
}

// The binary search relies on the list being sorted. The exact spelling is tried first, so "None"
// still matches in Dash style although "none" isn't listed; "SELECT" matches through its
// lower-case form.
bool is_keyword(std::string_view word, CommentStyle style) {
    if (std::ranges::binary_search(CODE_KEYWORDS, word)) return true;
    if (style != CommentStyle::Dash) return false;
    const std::string lower = to_lower(word);
    return std::ranges::binary_search(CODE_KEYWORDS, std::string_view{lower});
}

// Escapes the token itself, so callers pass raw text.
void append_span(std::string& out, char kind, std::string_view token) {
    fmt::format_to(std::back_inserter(out), R"(<span class="{}">{}</span>)", kind,
                   escape_html(token));
}

// The end of the string whose quote is at `start`: just after the same quote again, a backslash
// skipping what follows it, or the end of the line when it stays open.
std::size_t string_end(std::string_view line, std::size_t start) {
    const char quote = line[start];
    // A backslash at the very end moves `at` past the line; the loop then stops and the line's
    // size is returned, never more.
    for (std::size_t at = start + 1; at < line.size(); ++at) {
        if (line[at] == '\\')
            ++at;
        else if (line[at] == quote)
            return at + 1;
    }
    return line.size();
}

// Moves by whole characters, so `at` has to be on a character boundary and the result is one too.
std::size_t identifier_end(std::string_view line, std::size_t at) {
    while (at < line.size()) {
        const TextChar c = char_at(line, at);
        if (!is_word_char(c.code)) break;
        at += c.size;
    }
    return at;
}

}  // namespace

HighlightedLine highlight_code_line(std::string_view line, CommentStyle style, bool block_open) {
    HighlightedLine out{{}, block_open};
    std::string& markup = out.markup;
    const std::string_view comment = line_comment(style);
    // Tells whether the character just passed could belong to a word; a digit right after such a
    // character is left plain.
    bool after_word = false;
    for (std::size_t at = 0; at < line.size();) {
        const std::string_view rest = line.substr(at);
        if (out.block_open) {
            const std::size_t close = rest.find("*/");
            if (close == std::string_view::npos) {
                append_span(markup, 'c', rest);
                break;
            }
            append_span(markup, 'c', rest.substr(0, close + 2));
            out.block_open = false;
            at += close + 2;
            after_word = false;
            continue;
        }
        if (rest.starts_with(comment)) {
            append_span(markup, 'c', rest);
            break;
        }
        if (style == CommentStyle::Slash && rest.starts_with("/*")) {
            // The block starts here: the next round looks for its end from the "/" on.
            out.block_open = true;
            continue;
        }
        const char first = rest.front();
        if (first == '"' || first == '\'' || first == '`') {
            const std::size_t end = string_end(line, at);
            append_span(markup, 's', line.substr(at, end - at));
            at = end;
            after_word = false;
            continue;
        }
        if (is_ascii_digit(first) && !after_word) {
            std::size_t end = at + 1;
            while (end < line.size() && is_number_char(line[end]))
                ++end;
            append_span(markup, 'n', line.substr(at, end - at));
            after_word = line[end - 1] != '.';
            at = end;
            continue;
        }
        const TextChar c = char_at(line, at);
        if (c.code == U'_' || is_unicode_letter(c.code)) {
            const std::size_t end = identifier_end(line, at);
            const std::string_view word = line.substr(at, end - at);
            // Keywords are tested before calls, so "if(" is coloured as a keyword. A call needs
            // the bracket directly after the name; "f (" stays plain.
            if (is_keyword(word, style))
                append_span(markup, 'k', word);
            else if (end < line.size() && line[end] == '(')
                append_span(markup, 'f', word);
            else
                markup += escape_html(word);
            at = end;
            after_word = true;
            continue;
        }
        markup += escape_html(line.substr(at, c.size));
        at += c.size;
        after_word = is_word_char(c.code);
    }
    return out;
}

}  // namespace tav
