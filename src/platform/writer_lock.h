#pragma once

#include <expected>
#include <filesystem>
#include <functional>

#include "platform/descriptors.h"

namespace tav {

// Writers of one file exclude each other, across threads and processes, by an advisory lock
// (flock) on `.NAME.lock` beside the file, held from their check for a newer version to their
// rename over it. NAME is the file's name with its links followed (followed_target), so every
// name of one file shares one lock. The lock file is never the file itself, which each save
// replaces, and it is removed when the lock is let go, so none stays beside the file: a writer
// that finds the name no longer standing for the file it locked takes the lock again.
class WriterLock {
  public:
    // Waits while another writer holds the lock, trying again a few milliseconds apart; `give_up`,
    // when set, is asked between tries, and ends the wait with ECANCELED when it says so. Other
    // failures are errno values (the folder missing, a lock file that can't be opened without
    // following a link) or not_regular_file (errno_text.h).
    static std::expected<WriterLock, int> take(const std::filesystem::path& target,
                                               const std::function<bool()>& give_up = {});

    WriterLock(WriterLock&& other) noexcept;
    WriterLock& operator=(WriterLock&& other) noexcept;
    ~WriterLock();

    // The file it guards, its links followed.
    const std::filesystem::path& target() const { return target_; }

  private:
    WriterLock(std::filesystem::path target, std::filesystem::path lock_path, UniqueFd fd)
        : target_(std::move(target)), lock_path_(std::move(lock_path)), fd_(std::move(fd)) {}
    void release();

    std::filesystem::path target_;
    std::filesystem::path lock_path_;
    UniqueFd fd_;
};

// Whether the lock guards the file at `path` (its links followed as take follows them).
bool guards(const WriterLock& lock, const std::filesystem::path& path);

}  // namespace tav
