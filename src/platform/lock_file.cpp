#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include <fmt/core.h>

#include "platform/errno_text.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// The file at `path`, made when missing, when it is a regular file of this user's; else the errno
// value, EPERM for another user's file (root opens any) and not_regular_file for what is no file.
// Never blocking: opening a FIFO would wait for a writer.
std::expected<UniqueFd, int> open_own_file(const fs::path& path) {
    UniqueFd fd(::open(path.c_str(),
                       O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600));
    if (!fd) return std::unexpected(errno);
    struct stat info;
    if (fstat(fd.get(), &info) != 0) return std::unexpected(errno);
    if (!S_ISREG(info.st_mode)) return std::unexpected(not_regular_file);
    if (info.st_uid != geteuid()) return std::unexpected(EPERM);
    return fd;
}

std::expected<UniqueFd, int> replace_with_own_file(const fs::path& path) {
    const fs::path folder = path.parent_path();
    UniqueFd guard(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!guard) return std::unexpected(errno);
    while (flock(guard.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return std::unexpected(errno);
    }
    // Another process may have replaced it while this one waited: that file is the one to use.
    if (std::expected<UniqueFd, int> fd = open_own_file(path)) return fd;
    std::error_code error;
    fs::remove(path, error);  // a link itself, not what it names; a folder only when empty
    if (error) return std::unexpected(error.value());
    // The new file, whoever makes it: one that opens it without this lock meanwhile shares it.
    return open_own_file(path);
}

}  // namespace

std::expected<UniqueFd, std::string> open_lock_file(const fs::path& path) {
    if (std::expected<UniqueFd, int> fd = open_own_file(path)) {
        return std::move(*fd);
    }
    std::expected<UniqueFd, int> replaced = replace_with_own_file(path);
    if (replaced) return std::move(*replaced);
    return std::unexpected(fmt::format(
        "The lock file {} can't be used and couldn't be replaced: {}. Remove it and try again.",
        path.string(), errno_text(replaced.error())));
}

}  // namespace tav
