#pragma once

#include <condition_variable>
#include <deque>
#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/descriptors.h"

namespace tav {

// Fills a new folder that nobody else writes into and that is renamed into place once whole
// (a work folder), so each file needs no temporary name of its own: it is written under its name
// at once and synced on a thread of this writer's own, and the writer never waits for the disk
// between two files. `finish` waits for every sync, syncs the folder's entries and gives the
// first failure; only then is the folder ready to be renamed. Dropped before `finish`, it leaves
// the syncs still queued undone: the folder is to be removed. From one thread.
class SyncedFolder {
  public:
    // Starts the syncing thread; throws std::system_error when none can be had.
    explicit SyncedFolder(std::filesystem::path folder);
    ~SyncedFolder();
    SyncedFolder(const SyncedFolder&) = delete;
    SyncedFolder& operator=(const SyncedFolder&) = delete;

    // Writes the new file `name` of the folder whole (one that is there already fails) and queues
    // its sync. Fails with "Couldn't save {path}: {the system's sentence}."
    std::expected<void, std::string> write(std::string_view name, std::string_view bytes);

    // Waits for every queued sync and syncs the folder; the first failure of any of them, worded
    // as `write` words its own. Call it once, after the last write.
    std::expected<void, std::string> finish();

  private:
    void sync_queued();

    std::filesystem::path folder_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::pair<UniqueFd, std::filesystem::path>> queued_;  // guarded by lock_
    bool closing_ = false;                                           // guarded by lock_
    std::optional<std::string> failure_;                             // guarded by lock_
    std::thread syncer_;
};

}  // namespace tav
