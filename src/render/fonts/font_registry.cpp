/*
 * Holds the registered names in one set that lookups read under a shared lock and registrations
 * change under an exclusive one.
 */
#include "render/fonts/font_registry.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <shared_mutex>

namespace tav {
namespace {

struct FontRegistry {
    std::shared_mutex lock;
    std::set<std::string, std::less<>> families;
    // Atomic so that it can be read without taking the lock.
    std::atomic<uint64_t> generation = 0;
};

FontRegistry& font_registry() {
    static FontRegistry registry;
    return registry;
}

}  // namespace

void register_font_families(std::span<const std::string> families) {
    FontRegistry& registry = font_registry();
    const std::unique_lock lock(registry.lock);
    const std::size_t before = registry.families.size();
    registry.families.insert(families.begin(), families.end());
    // Rises by one per call that adds names, however many: with "A" known, registering "A" and "B"
    // adds one, and repeating it adds nothing.
    if (registry.families.size() != before) ++registry.generation;
}

uint64_t font_registry_generation() {
    return font_registry().generation.load(std::memory_order_acquire);
}

bool is_registered_font(std::string_view family) {
    FontRegistry& registry = font_registry();
    const std::shared_lock lock(registry.lock);
    return registry.families.contains(family);
}

}  // namespace tav
