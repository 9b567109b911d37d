#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "model/project.h"

namespace tav {

// The render key of each card item as of the card, width and ink it was made from, so that a
// frame finds it without building the card's text again.
struct CardKeyCache {
    struct Entry {
        Card card;
        float width = 0.0f;
        Rgb ink;
        std::string key;
        uint64_t seen = 0;  // the last pass that met the item
    };
    std::unordered_map<uint64_t, Entry> items;  // by item id
    uint64_t passes = 0;
    std::size_t met = 0;  // card items met by the pass running
};

// A pass over a project's items: it begins, asks the key of each card item, and ends by letting
// go the items it didn't meet. An unchanged card costs a comparison and a look-up, no allocation.
void begin_card_key_pass(CardKeyCache& cache);
const std::string& cached_card_key(CardKeyCache& cache, const Element& item, const Web& web);
void end_card_key_pass(CardKeyCache& cache);

}  // namespace tav
