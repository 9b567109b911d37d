/*
 * Tells whether a file was saved elsewhere by comparing stat fields first and hashing its content
 * only when they differ.
 */
#include "platform/file_stamp.h"

#include "platform/file_io.h"
#include "platform/sha256.h"

namespace tav {

FileStamp file_stamp_of(const struct stat& info) {
    return FileStamp{
        .device = info.st_dev,
        .inode = info.st_ino,
        .size = info.st_size,
        .modified_ns = int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec,
    };
}

std::optional<FileStamp> read_file_stamp(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return file_stamp_of(info);
}

bool file_changed_since(const std::filesystem::path& path, FileStamp& stamp,
                        std::string_view sha256) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || file_stamp_of(info) == stamp)
        return false;
    const std::optional<RegularFile> file = open_regular_file(path);
    if (!file || sha256.empty() || sha256_fd_hex(file->fd.get()) != sha256) return true;
    // Taken from the fstat of the descriptor that was hashed, not from the earlier stat, so the
    // stamp belongs to the file whose digest matched even if another was renamed over the path
    // meanwhile.
    stamp = file_stamp_of(file->info);
    return false;
}

}  // namespace tav
