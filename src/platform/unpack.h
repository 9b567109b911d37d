#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// Runs one unpacker from its argument vector: args[0] is found on the search path and its output
// is discarded. True when it started and exited with 0.
bool run_unpacker(std::vector<std::string> args);

// Unpacks a downloaded archive into `destination` (created with its parents): a zip with tar,
// then unzip, then python3's zipfile, the first that succeeds; a tar.xz with tar alone. The
// unpackers run from argument vectors, their output is discarded, and the archive stays. True
// when one of them succeeded.
bool unpack_archive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                    bool zip);

// The first file named exactly `name` in the folder tree, depth first in listing order, down to
// six folder levels below `folder` when `depth` is 0. Links to folders are not followed.
std::optional<std::filesystem::path> find_file_in(const std::filesystem::path& folder,
                                                  std::string_view name, int depth = 0);

}  // namespace tav
