#pragma once

#include <expected>
#include <string>

namespace tav::engine {

// A picture file's bytes, as the engine takes them in: the parsers get these bytes, never the
// path, so they read nothing else on their own.
struct ArtFile {
    std::string bytes;
    std::string folder;    // the folder the file lies in ("." for a bare name)
    std::string identity;  // device, inode, modification time and size: the same while unchanged
};

// Reads a regular file of at most max_vector_file_bytes. It is opened without waiting, so a FIFO
// or a device is refused at once instead of blocking the caller. Fails with the reason.
std::expected<ArtFile, std::string> read_art_file(const char* path);

}  // namespace tav::engine
