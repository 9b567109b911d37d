#pragma once

#include <mutex>
#include <optional>

#include "render/thorvg/thorvg_engine.h"

namespace tav {

struct ThorvgSlot {
    std::optional<ThorvgEngine> engine;
    std::mutex lock;
};

// The slot, filled by its one-time initialisation (the first search) on first use.
ThorvgSlot& thorvg_slot();

// Runs `use` with the loaded engine, or null when there is none, under the slot's lock.
template <class Use>
auto with_thorvg(Use&& use) {
    ThorvgSlot& slot = thorvg_slot();
    const std::lock_guard lock(slot.lock);
    return use(slot.engine ? &*slot.engine : nullptr);
}

}  // namespace tav
