#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tav {

// The largest project file read: far above any real project, so a video or a disk image named
// by mistake is refused before it takes memory.
inline constexpr std::size_t max_project_file_bytes = std::size_t{256} << 20;

// The text of the project file open on `fd`, from its start; autosave records, which hold a
// project, are read the same way. None unless it is a regular file of at most
// max_project_file_bytes (by fstat, and again by what is read, as a file may grow) whose first
// byte past JSON white space opens an object or an array, the two forms of a record. The start
// is looked at before the rest is read, so a file of another kind costs a few kilobytes. A file
// of nothing or only white space gives its text: the reader refuses it with its own message.
std::optional<std::string> read_project_text(int fd);

// The same for the file at `path`, links followed. It is opened without waiting, so a FIFO or a
// device is refused at once instead of blocking the caller.
std::optional<std::string> read_project_text(const std::filesystem::path& path);

}  // namespace tav
