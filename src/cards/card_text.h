#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// The lines of a text (at line feeds), trimmed, empty ones dropped, in order; views into `text`.
std::vector<std::string_view> trimmed_lines(std::string_view text);

// The list items of a field: its lines (at line feeds; a "\r" before one goes with it), trimmed,
// without leading bullets ("*", "-", "•", any number of them), empty ones dropped, in order. The
// views point into `text`.
std::vector<std::string_view> card_lines(std::string_view text);

// The text without its leading run of `marks` (non-empty bullets such as "*" or "•"), in any
// order and number; a view into `text`.
std::string_view without_leading_marks(std::string_view text,
                                       std::span<const std::string_view> marks);

// The text HTML-escaped, with each "**" run made bold; a run left open closes at the end.
std::string markup_bold(std::string_view text);

// The card's heading markup from its trimmed `title` field, or empty when it has no title.
std::string card_title_heading(const std::map<std::string, std::string>& fields);

}  // namespace tav
