/*
 * Judges whether an opening line hooks a viewer and can turn a topic line into a question. Both
 * work on UTF-8 text and match whole words lower-cased against the fixed lists below.
 */
#include "direction/hook_line.h"

#include <algorithm>
#include <array>

#include <fmt/core.h>

#include "platform/unicode.h"

namespace tav {
namespace {

constexpr std::array<std::string_view, 14> hook_words{
    "you",   "but",    "your",   "stop",   "only",    "yours",   "never",
    "wrong", "you're", "secret", "nobody", "mistake", "without", "everyone",
};

constexpr std::array<std::string_view, 7> question_words{"how",  "why",   "who",  "what",
                                                         "when", "where", "which"};

// The apostrophe counts as part of a word, so "you're" is looked up whole.
bool is_hook_word_char(char32_t c) {
    return c == U'\'' || is_unicode_alphanumeric(c);
}

bool has_hook_word(std::string_view lowered) {
    std::size_t word_start = 0;
    // Runs one step past the end, where a pretend space closes the last word; without it "don't
    // stop" would miss "stop".
    for (std::size_t at = 0; at <= lowered.size();) {
        const TextChar c = at < lowered.size() ? char_at(lowered, at) : TextChar{U' ', 1};
        if (!is_hook_word_char(c.code)) {
            const std::string_view word = lowered.substr(word_start, at - word_start);
            if (std::ranges::find(hook_words, word) != hook_words.end()) return true;
            word_start = at + c.size;
        }
        at += c.size;
    }
    return false;
}

}  // namespace

bool is_hook_line(std::string_view text) {
    if (text.find_first_of("?0123456789") != std::string_view::npos) return true;
    return has_hook_word(to_lower(text));
}

std::optional<std::string> hook_question(std::string_view line) {
    std::string_view topic = trim(line);
    while (!topic.empty() && (topic.back() == '.' || topic.back() == '!' || topic.back() == ':'))
        topic.remove_suffix(1);
    // Split after the end marks are gone, so "Why!" gives "why" and matches, while "Why: a story"
    // keeps "why:" and does not.
    const std::vector<std::string_view> words = split_at_white_space(topic);
    if (words.empty()) return std::nullopt;
    if (std::ranges::find(question_words, to_lower(words.front())) == question_words.end())
        return std::nullopt;
    // The first character's size in bytes, so a multi-byte letter is not cut.
    const std::size_t first = char_at(topic, 0).size;
    return fmt::format("Ever wondered {}{}?", to_lower(topic.substr(0, first)),
                       topic.substr(first));
}

}  // namespace tav
