/*
 * Changes from any thread gather in one pending delta, guarded by a mutex, until they are taken
 * all at once. Sets and frees go to separate lists, so their order relative to each other isn't
 * recorded.
 */
#include "gfx/textures_store.h"

#include <utility>

namespace tav::gfx {

TextureId Textures::alloc(ImageData image, TextureOptions options) {
    std::lock_guard lock(mutex_);
    const TextureId id = TextureId::user(next_user_++);
    pending_.set.emplace_back(id, ImageDelta{std::move(image), options, std::nullopt});
    return id;
}

void Textures::set(TextureId id, ImageDelta delta) {
    std::lock_guard lock(mutex_);
    pending_.set.emplace_back(id, std::move(delta));
}

void Textures::free(TextureId id) {
    std::lock_guard lock(mutex_);
    pending_.free.push_back(id);
}

TexturesDelta Textures::take_delta() {
    std::lock_guard lock(mutex_);
    return std::exchange(pending_, {});
}

}  // namespace tav::gfx
