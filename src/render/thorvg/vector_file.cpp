#include "render/thorvg/vector_file_p.h"

#include <fcntl.h>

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
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!fd || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > max_vector_file_bytes) {
        return std::nullopt;
    }
    return VectorFile{std::move(fd), stamp_of(info)};
}

}  // namespace tav
