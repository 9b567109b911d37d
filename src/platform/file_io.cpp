/*
 * Moves bytes through raw descriptors in loops, since one call may transfer only part of what was
 * asked or be interrupted by a signal. read_all is read_all_within with the string's own max_size
 * as the limit, and read_file_content builds on read_all. Functions that append to a string leave
 * what it already held in place, and failures come back as false or an empty optional.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tav {

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool read_all(int fd, std::string& out) {
    return read_all_within(fd, out.max_size(), out);
}

bool read_exactly_at(int fd, uint64_t at, std::span<char> into) {
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t n =
            ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(at + done));
        if (n == 0) return false;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool read_all_within(int fd, std::size_t limit, std::string& out) {
    char buffer[64 * 1024];
    for (;;) {
        // One byte past the limit at most is asked for: that one tells the limit was passed.
        const std::size_t room = limit - std::min(limit, out.size());
        // With a limit of 10 and 4 bytes in out, room is 6 and 7 bytes are asked for; if the
        // seventh arrives, the check below fails before anything of that read is appended. The 1
        // is added only when room is less than the buffer, so the request can't overrun it.
        const ssize_t n = ::read(fd, buffer, room < sizeof buffer ? room + 1 : sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (static_cast<std::size_t>(n) > limit - std::min(limit, out.size())) return false;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

bool read_up_to(int fd, std::size_t count, std::string& out) {
    const std::size_t start = out.size();
    // Grown first so that read fills the string in place; both exits cut it back to the bytes that
    // arrived, else the zero padding would pass for data.
    out.resize(start + count);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, out.data() + start + done, count - done);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            out.resize(start + done);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    out.resize(start + done);
    return true;
}

std::optional<RegularFile> open_regular_file(const std::filesystem::path& path,
                                             uint64_t max_bytes) {
    RegularFile file{UniqueFd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)),
                     {}};
    // Type and size come from the open descriptor, so a rename at the path can't swap the file
    // between check and use.
    if (!file.fd || fstat(file.fd.get(), &file.info) != 0 || !S_ISREG(file.info.st_mode) ||
        static_cast<uint64_t>(file.info.st_size) > max_bytes) {
        return std::nullopt;
    }
    return file;
}

std::optional<std::string> read_file_content(const std::filesystem::path& path) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    std::string bytes;
    if (!fd || !read_all(fd.get(), bytes)) return std::nullopt;
    return bytes;
}

bool sync_folder(const std::filesystem::path& folder) {
    UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir && fsync(dir.get()) == 0;
}

}  // namespace tav
