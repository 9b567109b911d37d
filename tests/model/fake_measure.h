#pragma once

#include "model/measure.h"
#include "platform/unicode.h"

namespace tav::testing {

// A fixed stand-in for the font measure: a text is 0.5 × size wide per character and one size
// high, times the item's scale; every other kind has its fixed size.
inline Size fake_element_size(const Element& e) {
    if (auto fixed = fixed_element_size(e)) return *fixed;
    const Text& text = std::get<Text>(e.kind);
    const auto chars = static_cast<float>(char_count(text.text));
    return {0.5f * text.size * chars * e.scale, text.size * e.scale};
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

}  // namespace tav::testing
