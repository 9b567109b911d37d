#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tav {

// Writes every byte, through partial writes and interruptions; false with errno set on failure.
bool write_all(int fd, std::string_view bytes);

// Appends everything left to read from the descriptor, through interruptions; false with errno
// set on failure.
bool read_all(int fd, std::string& out);

// Makes the folder's entries (a rename into it) durable; false with errno set on failure.
bool sync_folder(const std::filesystem::path& folder);

}  // namespace tav
