#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/project.h"

namespace tav {

// One card render request, made from a card item by card_key.
struct CardJob {
    std::string key;  // "web:" and the 16 lower-case hex digits of the card's hash
    Card card;
    uint64_t item_id = 0;  // the item it was made for; not part of the key
    float width = 0.0f;    // the item's `w` in board units, unrounded (the renderer rounds it)
    Rgb ink;               // the item's colour
};

// The render request of a card item; nothing for any other kind. The key is the 64-bit FNV-1a of,
// in order: the card's compact text (write_card_json), the ink's r, g and b, the width rounded
// half away from zero as a little-endian int64 (NaN 0, clamped to the range), and the cache's
// format number 6 as a little-endian uint32. Everything else of the item stays out of it: items
// showing one card at one width and ink share one rendered folder.
std::optional<CardJob> card_key(uint64_t item_id, const Kind& kind, Rgb ink);

}  // namespace tav
