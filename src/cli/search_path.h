#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tav {

// A PATH value with the candidate folders that it lacks: the first candidate goes before every
// other entry, the later ones at the end. Entries are compared component by component ('/'
// separates, a trailing '/' doesn't count, letter case does); a candidate already present keeps
// its place. An unset PATH is an empty list; empty entries are kept. None when an entry holds ':',
// which a PATH can't hold.
std::optional<std::string> search_path_with(const std::optional<std::string>& path,
                                            std::span<const std::filesystem::path> candidates);

// Puts the data folder's ffmpeg folder first on this process's PATH and appends ~/.local/bin and
// ~/.cargo/bin when missing; every child inherits it. PATH stays as it was when it can't be
// written.
void prepare_search_path();

}  // namespace tav
