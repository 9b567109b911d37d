/*
 * Prepares form text for use in moments: one function fits a phrase into a sentence, the other
 * settles on a drawing name.
 */
#include "direction/moment_words.h"

#include "direction/word_drawings.h"
#include "library/drawing_library.h"
#include "platform/unicode.h"

namespace tav {

std::string inline_phrase(std::string_view text) {
    std::string_view phrase = trim(text);
    while (phrase.ends_with('.'))
        phrase.remove_suffix(1);
    if (phrase.empty()) return {};
    // Reading the first character relies on the empty check above.
    const TextChar first = char_at(phrase, 0);
    const bool article =
        phrase.size() > 2 && phrase.starts_with("A ") && is_unicode_lower(char_at(phrase, 2).code);
    // "Apple pie." becomes "apple pie". "A dog" needs the article test, since its second character
    // is a space.
    if (article ||
        (first.size < phrase.size() && is_unicode_lower(char_at(phrase, first.size).code))) {
        return to_lower(phrase.substr(0, first.size)) + std::string(phrase.substr(first.size));
    }
    return std::string(phrase);
}

std::string pick_drawing(const FieldValues& values, std::string_view key, std::string_view text) {
    if (!key.empty()) {
        const std::string named = card_field(values, key);
        for (const LibraryItem& item : drawing_library()) {
            // Returns the catalogue's own spelling; an unknown name falls through to the text's
            // words.
            if (same_name_ignoring_case(item.name, named)) return std::string(item.name);
        }
    }
    return std::string(drawing_for_words(text));
}

}  // namespace tav
