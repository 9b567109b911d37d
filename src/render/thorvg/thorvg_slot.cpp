#include "render/thorvg/thorvg_slot.h"

#include "render/thorvg/thorvg_locations.h"
#include "render/thorvg/thorvg_slot_p.h"

namespace tav {
namespace {

// The first candidate that load_thorvg accepts; the rest are not tried.
std::optional<ThorvgEngine> search_thorvg() {
    for (const std::string& location : thorvg_locations()) {
        if (std::optional<ThorvgEngine> engine = load_thorvg(location)) return engine;
    }
    return std::nullopt;
}

}  // namespace

ThorvgSlot& thorvg_slot() {
    // The one-time initialisation: a function-local static runs once, and callers that arrive
    // meanwhile wait for it. The slot is never destroyed, so a thread still rendering while the
    // process exits never finds the library unloaded.
    static ThorvgSlot& slot = *new ThorvgSlot{search_thorvg(), {}};
    return slot;
}

bool ensure_thorvg() {
    ThorvgSlot& slot = thorvg_slot();
    const std::lock_guard lock(slot.lock);
    if (!slot.engine) slot.engine = search_thorvg();
    return slot.engine.has_value();
}

std::optional<std::string> thorvg_version() {
    return with_thorvg([](const ThorvgEngine* engine) -> std::optional<std::string> {
        if (engine == nullptr) return std::nullopt;
        return engine->version;
    });
}

bool thorvg_loaded() {
    return thorvg_version().has_value();
}

}  // namespace tav
