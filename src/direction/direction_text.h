#pragma once

#include <cstddef>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "model/project.h"

namespace tav {

// What auto-direct and the production review read on the board: its texts, the words on each
// item and which items are voiced.

// An item with a recorded voice clip.
inline bool is_voiced(const Element& item) {
    return item.narration && item.narration->audio;
}

// A Text item's place in play order and its normalised text.
struct TextItem {
    std::size_t index = 0;
    std::string text;
    friend bool operator==(const TextItem&, const TextItem&) = default;
};

// The text split at every run of Unicode white space, the pieces joined by single spaces.
std::string normalised_text(std::string_view text);

// Every Text item in play order, as a lazy view: each text is normalised only when it is read,
// so taking the first costs one. The view refers to `items`, which must outlive it.
inline auto text_items(std::span<const Element> items) {
    return std::views::iota(std::size_t{0}, items.size()) |
           std::views::filter(
               [items](std::size_t i) { return std::holds_alternative<Text>(items[i].kind); }) |
           std::views::transform([items](std::size_t i) {
               return TextItem{i, normalised_text(std::get<Text>(items[i].kind).text)};
           });
}

// The first Text item's index and the opening text: its normalised text followed by that of
// every later Text item whose entrance starts before 4 s, joined by single spaces. None without a
// Text item.
std::optional<TextItem> opening_text(std::span<const Element> items);

// The words a viewer reads on an item: a text's white-space-separated pieces, a lone bullet "•"
// not counted; a card's pieces over all its field values, 0 for an "html" or "code" card; 0 for
// a drawing or a picture.
std::size_t reading_words(const Element& item);

}  // namespace tav
