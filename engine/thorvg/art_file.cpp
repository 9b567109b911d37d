/*
 * Opens the path once and makes the type check, the size check and the read through that one
 * descriptor, so a rename in between cannot swap the file. The bytes are returned with the folder
 * and an identity string, which is built from the fstat taken before the read.
 */
#include "engine/thorvg/art_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include <fmt/core.h>

#include "platform/descriptors.h"
#include "platform/file_io.h"
#include "render/thorvg/vector_limits.h"

namespace tav::engine {
namespace {

// Cuts at the last slash: "/art/a.json" gives "/art", "/a.json" gives "/" and "a.json" gives ".",
// so the result is never empty for these.
std::string folder_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

}  // namespace

std::expected<ArtFile, std::string> read_art_file(const char* path) {
    const UniqueFd fd(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd)
        return std::unexpected(fmt::format("Couldn't open {}: {}.", path, std::strerror(errno)));
    struct stat info {};
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::unexpected(fmt::format("{} is not a regular file.", path));
    }
    // Checked before the reserve below, so an oversized file costs no memory. A file of exactly
    // the limit passes.
    if (static_cast<std::size_t>(info.st_size) > max_vector_file_bytes) {
        return std::unexpected(
            fmt::format("{} is larger than {} MiB.", path, max_vector_file_bytes >> 20));
    }
    ArtFile file;
    file.bytes.reserve(static_cast<std::size_t>(info.st_size));
    // The file may have grown since fstat: what is read counts.
    if (!read_all_within(fd.get(), max_vector_file_bytes, file.bytes)) {
        return std::unexpected(fmt::format("Couldn't read {} whole.", path));
    }
    file.folder = folder_of(path);
    file.identity = fmt::format("{}:{}:{}.{}:{}", info.st_dev, info.st_ino, info.st_mtim.tv_sec,
                                info.st_mtim.tv_nsec, info.st_size);
    return file;
}

}  // namespace tav::engine
