#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tav {

// True when an opening line gives a viewer a reason to keep watching: it holds a "?" or a digit
// 0-9, or one of its words (runs of Unicode letters, numbers and "'", compared lower-cased) is
// "you", "your", "yours", "you're", "but", "stop", "only", "never", "wrong", "secret", "nobody",
// "mistake", "without" or "everyone". "yourself" is no such word.
bool is_hook_line(std::string_view text);

// A question made of an opening line that names its topic with a question word: the line trimmed
// of trailing ".", "!" and ":", its first character lower-cased, in "Ever wondered {}?"
// ("How plants grow:" gives "Ever wondered how plants grow?"). None when the first word, lower-
// cased, is not how, why, who, what, when, where or which.
std::optional<std::string> hook_question(std::string_view line);

}  // namespace tav
