#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace tav {

// A word of a caption chunk that may be shown as a key word: its score and its place in the chunk.
struct KeyWord {
    std::size_t score = 0;
    std::size_t index = 0;  // from 0
    friend bool operator==(const KeyWord&, const KeyWord&) = default;
};

// The chunk's words that score at least 5, in word order. A word is trimmed at both ends of
// everything but letters, numbers, "$" and "%"; with an ASCII digit it scores 100, as one of the
// common long words ("about", "because", "their"…, compared lower-cased) 0, otherwise its number
// of characters.
std::vector<KeyWord> caption_words(std::span<const std::string_view> words);

}  // namespace tav
