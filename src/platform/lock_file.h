#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "platform/descriptors.h"

namespace tav {

// The lock file at `path` in one of the program's own folders, opened for flock (read-write,
// close-on-exec) and created 0600 when missing; the caller takes the lock. It is opened without
// following a link and without waiting on a FIFO, and must be a regular file of this user's:
// whatever else stands there (a link, a file another user left, one this process can't open, a
// FIFO, a folder) is removed and a new file made in its place. The replacing is done under an
// exclusive flock on the folder itself, after looking again, so that of processes replacing it at
// once the first makes the new file and the others open that one. Fails with "The lock file
// {path} can't be used and couldn't be replaced: {the system's sentence}. Remove it and try
// again." (a folder with files in it, say).
std::expected<UniqueFd, std::string> open_lock_file(const std::filesystem::path& path);

}  // namespace tav
