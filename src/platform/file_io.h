#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/descriptors.h"

namespace tav {

// A regular file open for reading, with what fstat told of it when it was opened.
struct RegularFile {
    UniqueFd fd;
    struct stat info;
};

// Opens the file at `path` (links followed) for reading, never waiting (a FIFO with no writer
// would) and never as a controlling terminal; none unless it is a regular file of at most
// `max_bytes`.
std::optional<RegularFile> open_regular_file(const std::filesystem::path& path,
                                             uint64_t max_bytes = UINT64_MAX);

// Writes every byte, through partial writes and interruptions; false with errno set on failure.
bool write_all(int fd, std::string_view bytes);

// Appends everything left to read from the descriptor, through interruptions; false with errno
// set on failure.
bool read_all(int fd, std::string& out);

// The same, but false (errno then says nothing) once `out` would grow past `limit` bytes, having
// read at most one byte past them: a file that keeps growing while it is read is not read for
// ever.
bool read_all_within(int fd, std::size_t limit, std::string& out);

// Appends bytes from the descriptor until `count` more are in `out` or it ends, through
// interruptions and short reads; false with errno set on failure.
bool read_up_to(int fd, std::size_t count, std::string& out);

// Fills `into` with the file's bytes from offset `at`, through interruptions and short reads,
// leaving the descriptor's position alone; false when the file ends first or a read fails.
bool read_exactly_at(int fd, uint64_t at, std::span<char> into);

// The whole content of the file (links followed); none when it can't be opened or read (a folder
// can't). Opening never waits, so a pipe without a writer reads as empty.
std::optional<std::string> read_file_content(const std::filesystem::path& path);

// Makes the folder's entries (a rename into it) durable; false with errno set on failure.
bool sync_folder(const std::filesystem::path& folder);

}  // namespace tav
