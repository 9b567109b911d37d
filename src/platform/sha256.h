#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tav {

// The SHA-256 digest of the bytes as 64 lower-case hex digits, the form package indexes publish.
// Empty when the digest cannot be computed, so it matches no published digest.
std::string sha256_hex(std::string_view bytes);

// The same of a file's content, read in blocks, so a download of any size is checked without
// holding it in memory. Empty when the file cannot be read.
std::string sha256_file_hex(const std::filesystem::path& path);

// The same of what is left to read from the descriptor. Empty when it cannot be read.
std::string sha256_fd_hex(int fd);

}  // namespace tav
