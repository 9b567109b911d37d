#pragma once

#include <expected>
#include <mutex>
#include <string>

#include "platform/descriptors.h"

namespace tav {

// Held for the whole of one model install: installs share the voices folder's "download" folder
// and read, change and write wanted.txt, so a second one (another thread, or another process of
// the program) waits until the first lets go.
struct InstallLock {
    std::unique_lock<std::mutex> thread_lock;
    UniqueFd file;  // install.lock in the AI folder, flock'ed exclusively
};

// Waits for the process's install mutex, then for an exclusive flock on install.lock (created
// 0600 when missing). The system's error text when the lock file can't be opened or locked.
std::expected<InstallLock, std::string> lock_installs();

}  // namespace tav
