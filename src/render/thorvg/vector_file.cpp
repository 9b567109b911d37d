#include "render/thorvg/vector_file_p.h"

#include "platform/file_io.h"
#include "render/thorvg/vector_limits.h"

namespace tav {

FileStamp stamp_of(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

bool operator==(const FileStamp& one, const FileStamp& other) {
    return one.device == other.device && one.inode == other.inode && one.size == other.size &&
           one.written.tv_sec == other.written.tv_sec &&
           one.written.tv_nsec == other.written.tv_nsec;
}

std::optional<VectorFile> open_vector_file(const std::string& path) {
    std::optional<RegularFile> file = open_regular_file(path, max_vector_file_bytes);
    if (!file) return std::nullopt;
    return VectorFile{std::move(file->fd), stamp_of(file->info)};
}

}  // namespace tav
