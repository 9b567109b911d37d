#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tav {

// Which browser executable the card engine runs, and what it is called.
//
// The search runs once per process and its answer, "none" included, stays in a process-wide slot
// until forget_browser_search: a browser installed or removed meanwhile changes nothing. The slot
// has a lock of its own; the whole search runs under it, so other threads wait for the first
// search and then read its answer. Nothing here reports an error: a place that cannot be read is
// passed over.

// The data folder's web/engine: the program's own card engine is unpacked here. Only the path.
std::filesystem::path card_engine_dir();

// The executable of the card engine's browser, the first of:
//  1. $TAVROLIN_BROWSER, when it is valid UTF-8 and names an existing regular file;
//  2. "chrome-headless-shell" somewhere in card_engine_dir;
//  3. the same in Playwright's folders (headless_shell_folders of $XDG_CACHE_HOME/ms-playwright),
//     the greatest name first, names compared byte by byte (so "-999" before "-1000");
//  4. an installed browser: for each root of installed_browser_roots (browser_search_p.h) in turn,
//     chromium, chromium-browser, google-chrome, microsoft-edge, brave-browser, in that order.
std::optional<std::filesystem::path> find_browser();

// Whether find_browser gives a path.
bool browser_available();

// "chrome-headless-shell" somewhere in card_engine_dir, where the engine download unpacks it;
// searched afresh on each call, without the slot.
std::optional<std::filesystem::path> own_card_engine();

// The display name of find_browser's browser: "Tavrolin's card engine" inside card_engine_dir
// (whole path components), else by the lower-cased path: "Chrome headless shell" (headless),
// "Microsoft Edge" (edge), "Brave" (brave), "Chromium" (chromium), else "Google Chrome".
std::optional<std::string> card_engine_name();

// Puts the slot back to "not searched", so the next call searches again (after an engine
// download, for one).
void forget_browser_search();

// The full paths of the folder's entries whose names begin with "chromium_headless_shell"
// (exactly: capitals differ), in listing order; one level, no recursion. Entries the listing
// cannot read are passed over; a folder that cannot be listed gives none.
std::vector<std::filesystem::path> headless_shell_folders(const std::filesystem::path& folder);

}  // namespace tav
