#include "ai/install_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "ai/ai_paths.h"
#include "platform/errno_text.h"

namespace tav {

std::expected<InstallLock, std::string> lock_installs() {
    static std::mutex installs;
    InstallLock lock{std::unique_lock(installs), UniqueFd()};
    const std::filesystem::path path = ai_dir() / "install.lock";
    lock.file.reset(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
    if (!lock.file) return std::unexpected(errno_text(errno));
    while (flock(lock.file.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return std::unexpected(errno_text(errno));
    }
    return lock;
}

}  // namespace tav
