#include "platform/writer_lock.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "base/try.h"
#include "platform/atomic_file.h"
#include "platform/errno_text.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// The first pause between tries, doubled up to the longest: short enough that a waiter comes in
// between two quick saves of another writer.
constexpr auto first_pause = std::chrono::microseconds(500);
constexpr auto longest_pause = std::chrono::milliseconds(4);

fs::path lock_path_of(const fs::path& target) {
    return target.parent_path() / ("." + target.filename().string() + ".lock");
}

// The followed target with a folder always named, so that its lock file has one.
std::expected<fs::path, int> whole_target(const fs::path& path) {
    const fs::path followed = TAV_TRY(followed_target(path));
    return (followed.has_parent_path() ? followed : fs::path(".") / followed).lexically_normal();
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::expected<WriterLock, int> WriterLock::take(const fs::path& target,
                                                const std::function<bool()>& give_up) {
    fs::path resolved = TAV_TRY(whole_target(target));
    if (resolved.filename().empty()) return std::unexpected(EISDIR);
    fs::path lock_path = lock_path_of(resolved);
    auto pause = std::chrono::duration_cast<std::chrono::microseconds>(first_pause);
    for (;;) {
        // Read-only is enough for flock; O_NONBLOCK keeps a FIFO put there from hanging the open.
        UniqueFd fd(::open(lock_path.c_str(),
                           O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                           0600));
        if (!fd) return std::unexpected(errno);
        struct stat held;
        if (fstat(fd.get(), &held) != 0) return std::unexpected(errno);
        if (!S_ISREG(held.st_mode)) return std::unexpected(not_regular_file);
        if (flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            // The holder before may have removed the name as it let go: then this lock guards a
            // file nobody else will open, and the name is taken again.
            struct stat named;
            if (lstat(lock_path.c_str(), &named) == 0 && same_file(named, held))
                return WriterLock(std::move(resolved), std::move(lock_path), std::move(fd));
            continue;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return std::unexpected(errno);
        fd.reset();
        if (give_up && give_up()) return std::unexpected(ECANCELED);
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2,
                         std::chrono::duration_cast<std::chrono::microseconds>(longest_pause));
    }
}

WriterLock::WriterLock(WriterLock&& other) noexcept
    : target_(std::move(other.target_)),
      lock_path_(std::exchange(other.lock_path_, {})),
      fd_(std::move(other.fd_)) {}

WriterLock& WriterLock::operator=(WriterLock&& other) noexcept {
    if (this != &other) {
        release();
        target_ = std::move(other.target_);
        lock_path_ = std::exchange(other.lock_path_, {});
        fd_ = std::move(other.fd_);
    }
    return *this;
}

WriterLock::~WriterLock() {
    release();
}

void WriterLock::release() {
    if (!fd_) return;
    // Removed while still held, so nobody can lock the name in between and lose it.
    ::unlink(lock_path_.c_str());
    fd_.reset();
}

bool guards(const WriterLock& lock, const fs::path& path) {
    const std::expected<fs::path, int> whole = whole_target(path);
    return whole && *whole == lock.target();
}

}  // namespace tav
