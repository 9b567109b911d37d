#pragma once

#include <array>
#include <span>
#include <string_view>

namespace tav {

// Everyday words that call for a built-in drawing.
struct KeywordDrawing {
    std::span<const std::string_view> keywords;  // lower case
    std::string_view drawing;                    // a catalogue name, spelled as there
};

// The 39 rows; where a word stands in two rows the earlier one wins.
extern const std::array<KeywordDrawing, 39> KEYWORD_DRAWINGS;

// The drawing that fits the text's words: a catalogue drawing whose name occurs among them (names
// of 3 bytes or fewer skipped; a piece of a longer name counts only when it is longer than 3
// bytes), else the first row of KEYWORD_DRAWINGS holding one of them, else "Star".
std::string_view drawing_for_words(std::string_view text);

}  // namespace tav
