#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace tav {

// A folder put together under a staging name and put in place of a live one by rename, the live
// one parked under a third name until the new one is known to work.
struct FolderSwap {
    std::filesystem::path live;
    std::filesystem::path staged;
    std::filesystem::path parked;
    bool swapped = false;   // `staged` is at `live` now
    bool had_live = false;  // the old folder is at `parked`
};

// A fresh, empty staging folder beside `live` (".NAME-new"; the parking place is ".NAME-old");
// what an earlier run left under either name is removed. The system's error text on failure.
std::expected<FolderSwap, std::string> stage_folder(const std::filesystem::path& live);

// Parks the live folder (when there is one) and renames the staged one into its place. A failed
// rename puts the live folder back; the system's error text then.
std::expected<void, std::string> swap_in(FolderSwap& swap);

// Undoes a swap, or drops what was staged when none happened: the live folder is as before.
void put_back(FolderSwap& swap);

// Removes the parked old folder: the new one stays.
void drop_parked(const FolderSwap& swap);

// Removes a file or a folder with everything in it; a failure leaves what could not go.
void remove_quietly(const std::filesystem::path& path);

}  // namespace tav
