#pragma once

#include <optional>
#include <string>

namespace tav {

// The process's one engine slot. Its first user, whoever that is, fills it once by searching
// thorvg_locations with load_thorvg (other threads wait meanwhile); the first engine accepted
// stays for the rest of the process and is never swapped. Every call below then holds the slot's
// lock for its whole run, so the engine is used by one thread at a time.

// True when an engine is in the slot after the call. An empty slot is searched again first: the
// one way to take up an engine that appeared after the first search (a download).
bool ensure_thorvg();

// The loaded engine's version ("1.12.3"), or none. Never searches.
std::optional<std::string> thorvg_version();

// Whether thorvg_version gives a version.
bool thorvg_loaded();

}  // namespace tav
