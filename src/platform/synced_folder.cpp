#include "platform/synced_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/core.h>

#include "platform/errno_text.h"
#include "platform/file_io.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

std::string save_failure(const fs::path& path, int error) {
    return fmt::format("Couldn't save {}: {}.", path.string(), errno_text(error));
}

}  // namespace

SyncedFolder::SyncedFolder(fs::path folder)
    : folder_(std::move(folder)), syncer_([this] { sync_queued(); }) {}

SyncedFolder::~SyncedFolder() {
    {
        const std::lock_guard held(lock_);
        closing_ = true;
    }
    changed_.notify_all();
    syncer_.join();
}

std::expected<void, std::string> SyncedFolder::write(std::string_view name,
                                                     std::string_view bytes) {
    fs::path path = folder_ / name;
    UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file || !write_all(file.get(), bytes)) return std::unexpected(save_failure(path, errno));
    // The disk starts on it now; the sync then mostly waits for what is already under way.
    (void)::sync_file_range(file.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    {
        const std::lock_guard held(lock_);
        queued_.emplace_back(std::move(file), std::move(path));
    }
    changed_.notify_all();
    return {};
}

std::expected<void, std::string> SyncedFolder::finish() {
    {
        std::unique_lock held(lock_);
        changed_.wait(held, [&] { return queued_.empty() || failure_; });
        if (failure_) return std::unexpected(*failure_);
    }
    if (!sync_folder(folder_)) return std::unexpected(save_failure(folder_, errno));
    return {};
}

void SyncedFolder::sync_queued() {
    std::unique_lock held(lock_);
    for (;;) {
        changed_.wait(held, [&] { return !queued_.empty() || closing_; });
        // Dropped unfinished: what is left goes with the folder.
        if (closing_) return;
        // Left in the queue while it syncs, so finish() waits for it.
        const int file = queued_.front().first.get();
        held.unlock();
        const bool synced = ::fsync(file) == 0;
        const int error = errno;
        held.lock();
        if (!synced && !failure_) failure_ = save_failure(queued_.front().second, error);
        queued_.pop_front();
        changed_.notify_all();
    }
}

}  // namespace tav
