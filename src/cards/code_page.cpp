/*
 * Renders a code field as an editor window whose lines appear one after another as if typed. Tabs
 * are replaced and trailing white space is cut first, then the comment style is settled, because
 * highlighting each line depends on it. The lines are highlighted in order, with the open block
 * comment state handed from each to the next. Timing is worked out from the total length before
 * any line is written.
 */
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "cards/card_kind_pages_p.h"
#include "cards/embedded_text.h"
#include "cards/escape_html.h"
#include "cards/highlight_code.h"
#include "embedded/code_stylesheet.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// Languages, lower-cased, whose comments start with "#" or "--"; any other named language gets
// "//" and "/* */".
constexpr std::array<std::string_view, 17> hash_languages{
    "r",    "py",   "rb",   "sh",    "zsh",    "yml",      "ps1",        "ruby",      "bash",
    "yaml", "toml", "perl", "shell", "python", "makefile", "dockerfile", "powershell"};
constexpr std::array<std::string_view, 4> dash_languages{"hs", "sql", "lua", "haskell"};

// The comment style that the code itself suggests when no language is named.
CommentStyle guess_comment_style(std::string_view code) {
    // The "#!" line is the clearest sign and is tested first. The later tests look for words
    // anywhere in the code, comments and strings included, so their order decides mixed cases.
    if (code.starts_with("#!")) return CommentStyle::Hash;
    const std::string lower = to_lower(code);
    const auto has = [&](std::string_view word) { return lower.find(word) != std::string::npos; };
    const bool braces_or_semicolons = code.find_first_of(";{") != std::string_view::npos;
    // "import " occurs in many languages, so it counts for "#" only when the code has no ";" or
    // "{"; `import a from "b";` therefore gets slash comments.
    if (has("def ") || has("elif ") || (has("import ") && !braces_or_semicolons))
        return CommentStyle::Hash;
    if (has("select ") && has(" from ")) return CommentStyle::Dash;
    return CommentStyle::Slash;
}

CommentStyle comment_style(std::string_view language, std::string_view code) {
    const std::string name = to_lower(trim(language));
    // The code is consulted only when the language is blank; a name found in neither list gives
    // slash comments whatever the code looks like.
    if (name.empty()) return guess_comment_style(code);
    if (std::ranges::find(hash_languages, name) != hash_languages.end()) return CommentStyle::Hash;
    if (std::ranges::find(dash_languages, name) != dash_languages.end()) return CommentStyle::Dash;
    return CommentStyle::Slash;
}

// The lines at line feeds, empty ones kept; a carriage return stays in its line. An empty text
// is one empty line.
std::vector<std::string_view> code_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        // At the last line `end` is npos, and substr then takes all that is left.
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

std::string without_tabs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // A tab becomes four spaces wherever it stands, not a jump to the next tab stop.
        if (c == '\t')
            out += "    ";
        else
            out += c;
    }
    return out;
}

}  // namespace

CardPage code_page(const CardFields& fields) {
    // This string owns the bytes that `code` and `lines` point into, so it must stay alive and
    // unchanged until the markup is built.
    const std::string untabbed = without_tabs(field(fields, "code"));
    // Only the end is trimmed, since trimming the start would lose the first line's indentation.
    const std::string_view code = trim_end(untabbed);
    const CommentStyle style = comment_style(field(fields, "language"), code);
    const std::vector<std::string_view> lines = code_lines(code);

    // The typing takes 0.03 s a byte, 1.5 s to 7 s in all, shared among the lines by length.
    std::size_t total = 0;
    // Indentation is left out of the total, as it is from each line's length below, so deeply
    // nested lines take no extra time.
    for (const std::string_view line : lines)
        total += trim(line).size();
    total = std::max<std::size_t>(1, total);
    // 100 bytes take 3 s; 20 bytes would take 0.6 s and are raised to 1.5 s.
    const float typing = std::min(7.0f, std::max(1.5f, static_cast<float>(total) * 0.03f));

    std::string body = R"(<div class="win a" style="--anim:pop;--dur:.6s"><div class="bar">)"
                       R"(<i style="background:#ff5f57"></i><i style="background:#febc2e"></i>)"
                       R"(<i style="background:#28c840"></i><span>)";
    body += escape_html(trim(field(fields, "title")));
    body += "</span></div><pre>";
    auto out = std::back_inserter(body);
    float start = 0.5f;
    bool block_open = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t length = trim(lines[i]).size();
        // With 100 bytes in 3 s, a line of 30 gets 0.9 s. The limits apply to each line, so the
        // sum can differ from `typing`: a single line of 100 bytes is cut to 1.2 s.
        const float dur = std::clamp(static_cast<float>(std::max<std::size_t>(1, length)) * typing /
                                         static_cast<float>(total),
                                     0.12f, 1.2f);
        // A block comment opened on one line colours the following ones until it closes, so no
        // line may be skipped or taken out of order.
        const HighlightedLine highlighted = highlight_code_line(lines[i], style, block_open);
        block_open = highlighted.block_open;
        // The wipe steps once per character, so the line appears as if typed.
        fmt::format_to(
            out,
            R"(<span class="l a" style="--anim:wipe;--dur:{:.2f}s;{};)"
            R"~(animation-timing-function:steps({},end)"><span class="no">{}</span>{}</span>)~",
            dur, delay_style(start), std::max<std::size_t>(1, char_count(lines[i])), i + 1,
            highlighted.markup);
        // The next line starts once this one has finished, after a short pause that is longer
        // behind a blank line.
        start += dur + (length == 0 ? 0.1f : 0.05f);
    }
    body += "</pre></div>";
    return {std::string(embedded_text(embedded::code_stylesheet())), std::move(body)};
}

}  // namespace tav
