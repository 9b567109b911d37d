#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "model/measure.h"
#include "platform/unicode.h"

namespace tav::testing {

// A fixed stand-in for the font measure: a text is 0.5 × size wide per character of its longest
// line and one size high per line, times the item's scale; every other kind has its fixed size.
inline Size fake_element_size(const Element& e) {
    if (auto fixed = fixed_element_size(e)) return *fixed;
    const Text& text = std::get<Text>(e.kind);
    std::string_view rest = text.text;
    std::size_t longest = 0;
    std::size_t lines = 1;
    for (std::size_t feed; (feed = rest.find('\n')) != std::string_view::npos; ++lines) {
        longest = std::max(longest, char_count(rest.substr(0, feed)));
        rest.remove_prefix(feed + 1);
    }
    longest = std::max(longest, char_count(rest));
    const auto chars = static_cast<float>(longest);
    return {0.5f * text.size * chars * e.scale, text.size * static_cast<float>(lines) * e.scale};
}

inline ItemMeasure fake_measure() {
    return item_measure(&fake_element_size);
}

// An item of the given size at `pos`, as a picture so its size is exactly what is asked.
inline Element sized_item(Vec2 pos, float w, float h) {
    Element e;
    e.kind = Image{"picture.png", w, h};
    e.pos = pos;
    return e;
}

// A text item of the given size (board units per line) at `pos`.
inline Element text_item(Vec2 pos, std::string text, float size) {
    Element e;
    e.kind = Text{std::move(text), size, "Clean"};
    e.pos = pos;
    return e;
}

}  // namespace tav::testing
