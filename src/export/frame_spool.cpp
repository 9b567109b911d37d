/*
 * Stores frames back to back in one nameless file and finds them again by their end offsets.
 * append writes at the descriptor's running position, while read uses pread, which leaves that
 * position alone, so frames can be read back between appends.
 */
#include "export/frame_spool_p.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include <fmt/core.h>

#include "platform/errno_text.h"
#include "platform/file_io.h"
#include "platform/folders.h"

namespace tav {
namespace {

std::string spool_error(int error) {
    return fmt::format("Couldn't keep the frames on disk: {}.", errno_text(error));
}

UniqueFd unnamed_file(const std::filesystem::path& folder) {
    // open fails on an empty path, so that stands for the current folder.
    const std::filesystem::path in = folder.empty() ? std::filesystem::path(".") : folder;
    return UniqueFd(::open(in.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
}

}  // namespace

std::expected<FrameSpool, std::string> FrameSpool::open(const std::filesystem::path& folder) {
    UniqueFd fd = unnamed_file(folder);
    if (!fd) {
        // Saved before the next call can overwrite errno; without a temporary folder, the first
        // failure is the one to report.
        const int error = errno;
        const std::expected<std::filesystem::path, std::string> temp = private_temp_dir();
        if (!temp) return std::unexpected(spool_error(error));
        fd = unnamed_file(*temp);
        if (!fd) return std::unexpected(spool_error(errno));
    }
    return FrameSpool(std::move(fd));
}

std::expected<void, std::string> FrameSpool::append(std::span<const uint8_t> bytes) {
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!write_all(fd_.get(), view)) return std::unexpected(spool_error(errno));
    // Frames of 100 and 50 bytes give ends 100 and 150, so frame 1 starts at 100 and is 50 long.
    ends_.push_back((ends_.empty() ? 0 : ends_.back()) + bytes.size());
    return {};
}

std::optional<uint64_t> FrameSpool::free_bytes() const {
    struct statvfs info;
    if (fstatvfs(fd_.get(), &info) != 0) return std::nullopt;
    // f_bavail counts units of f_frsize; it is widened first so that the product is made in 64
    // bits.
    return uint64_t{info.f_bavail} * info.f_frsize;
}

std::expected<void, std::string> FrameSpool::read(std::size_t index,
                                                  std::vector<uint8_t>& bytes) const {
    // `index` must be below count(); nothing here checks it.
    const uint64_t start = index == 0 ? 0 : ends_[index - 1];
    bytes.resize(ends_[index] - start);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd_.get(), bytes.data() + done, bytes.size() - done,
                                  static_cast<off_t>(start + done));
        // A signal may interrupt the read before any byte arrives, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(spool_error(errno));
        // The file ended before the frame did. pread sets no errno for that, and without this exit
        // the loop would never finish.
        if (n == 0) return std::unexpected(spool_error(EIO));
        done += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace tav
