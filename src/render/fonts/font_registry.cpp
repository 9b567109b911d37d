#include "render/fonts/font_registry.h"

#include <functional>
#include <mutex>
#include <set>
#include <shared_mutex>

namespace tav {
namespace {

struct FontRegistry {
    std::shared_mutex lock;
    std::set<std::string, std::less<>> families;
};

FontRegistry& font_registry() {
    static FontRegistry registry;
    return registry;
}

}  // namespace

void register_font_families(std::span<const std::string> families) {
    FontRegistry& registry = font_registry();
    const std::unique_lock lock(registry.lock);
    registry.families.insert(families.begin(), families.end());
}

bool is_registered_font(std::string_view family) {
    FontRegistry& registry = font_registry();
    const std::shared_lock lock(registry.lock);
    return registry.families.contains(family);
}

}  // namespace tav
