/*
 * Picks the words of a caption chunk that may be emphasised. Each word is trimmed, then scored,
 * and kept with its original index if the score is high enough.
 */
#include "render/caption_words.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/unicode.h"

namespace tav {
namespace {

constexpr std::size_t min_score = 5;
constexpr std::size_t number_score = 100;

// Long words too common to stand out; words of four characters or fewer never qualify anyway.
constexpr std::array<std::string_view, 23> stop_words = {
    "because", "before", "should", "things", "really", "people", "about", "after",
    "again",   "being",  "could",  "every",  "never",  "other",  "their", "there",
    "these",   "thing",  "those",  "where",  "which",  "while",  "would"};

bool kept(char32_t c) {
    return c == U'$' || c == U'%' || is_unicode_alphanumeric(c);
}

// The word from its first kept character to its last.
std::string_view trimmed(std::string_view word) {
    // Starting with `start` past `end` marks that nothing was kept, so a word such as "--" comes
    // out empty.
    std::size_t start = word.size();
    std::size_t end = 0;
    for (std::size_t at = 0; at < word.size();) {
        const TextChar c = char_at(word, at);
        if (kept(c.code)) {
            start = std::min(start, at);
            // Only the outer ends are cut: "(don't!)" becomes "don't", its apostrophe lying
            // between kept characters.
            end = at + c.size;
        }
        at += c.size;
    }
    return start < end ? word.substr(start, end - start) : std::string_view();
}

std::size_t score(std::string_view word) {
    if (word.empty()) return 0;
    // Digits are tested before length, so "$5" scores 100 despite its two characters.
    if (std::ranges::any_of(word, [](char c) { return c >= '0' && c <= '9'; })) {
        return number_score;
    }
    // The list is in lower case, hence the conversion before the search.
    if (std::ranges::find(stop_words, to_lower(word)) != stop_words.end()) return 0;
    return char_count(word);
}

}  // namespace

std::vector<KeyWord> caption_words(std::span<const std::string_view> words) {
    std::vector<KeyWord> key_words;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::size_t points = score(trimmed(words[i]));
        if (points >= min_score) key_words.push_back({points, i});
    }
    return key_words;
}

}  // namespace tav
