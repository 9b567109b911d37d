#include "app/card_frames_step.h"

#include <optional>
#include <variant>

#include "app/editor_app.h"
#include "render/card_fit.h"
#include "render/card_frames.h"
#include "render/card_key.h"

namespace tav {
namespace {

// The item's render key, made again only when what it hashes changed.
const std::string* cached_card_key(CardKeyCache& cache, const Element& item, const Web& web) {
    CardKeyCache::Entry& entry = cache.items[item.id];
    entry.seen = cache.steps;
    if (entry.key.empty() || entry.card != web.card || entry.width != web.w ||
        entry.ink != item.color) {
        const std::optional<CardJob> job = card_key(item.id, item.kind, item.color);
        if (!job) return nullptr;
        entry = {web.card, web.w, item.color, job->key, cache.steps};
    }
    return &entry.key;
}

// The facts of the key's finished render; none while it renders or after it failed. The cache's
// own state is read in place (copying a failure would copy its text every frame); a key it
// doesn't hold yet is looked for on disk.
std::optional<Baked> ready_render(const std::string& key) {
    std::optional<std::optional<Baked>> known =
        with_card_frame_cache([&](CardFrameCache& frames) -> std::optional<std::optional<Baked>> {
            const auto found = frames.frames.find(key);
            if (found == frames.frames.end()) return std::nullopt;
            const auto* ready = std::get_if<CardReady>(&found->second);
            return ready ? std::optional(ready->baked) : std::optional<Baked>();
        });
    if (known) return *known;
    const std::optional<CardRender> loaded = load_card_frames(key);
    const auto* ready = loaded ? std::get_if<CardReady>(&*loaded) : nullptr;
    return ready ? std::optional(ready->baked) : std::nullopt;
}

}  // namespace

void card_frames_step(EditorApp& app) {
    CardKeyCache& cache = app.card_keys;
    ++cache.steps;
    std::size_t cards = 0;
    for (Element& item : app.project.elements) {
        auto* web = std::get_if<Web>(&item.kind);
        if (web == nullptr) continue;
        ++cards;
        const std::string* key = cached_card_key(cache, item, *web);
        if (key == nullptr) continue;
        const std::optional<Baked> baked = ready_render(*key);
        if (baked && card_render_differs(*web, *baked)) fit_card_to_render(item, *web, *baked);
    }
    if (cache.items.size() > cards) {
        std::erase_if(cache.items,
                      [&](const auto& entry) { return entry.second.seen != cache.steps; });
    }
}

}  // namespace tav
