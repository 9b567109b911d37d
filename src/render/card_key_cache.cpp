/*
 * Remembers each card item's key between passes and rebuilds it only when card, width or ink
 * changed.
 */
#include "render/card_key_cache.h"

#include "render/card_key.h"

namespace tav {

void begin_card_key_pass(CardKeyCache& cache) {
    ++cache.passes;
    cache.met = 0;
}

const std::string& cached_card_key(CardKeyCache& cache, const Element& item, const Web& web) {
    ++cache.met;
    CardKeyCache::Entry& entry = cache.items[item.id];
    entry.seen = cache.passes;
    if (entry.key.empty() || entry.card != web.card || entry.width != web.w ||
        entry.ink != item.color)
        entry = {web.card, web.w, item.color, card_key(item.id, item.kind, item.color)->key,
                 cache.passes};
    return entry.key;
}

void end_card_key_pass(CardKeyCache& cache) {
    // More entries than items met means some are stale, so the sweep is skipped otherwise; asking
    // twice for one item in a pass would inflate met.
    if (cache.items.size() > cache.met) {
        std::erase_if(cache.items,
                      [&](const auto& entry) { return entry.second.seen != cache.passes; });
    }
}

}  // namespace tav
