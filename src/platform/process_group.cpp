#include <fcntl.h>
#include <signal.h>

#include <cerrno>
#include <string>
#include <thread>

#include <fmt/core.h>

#include "platform/descriptors.h"
#include "platform/file_io.h"
#include "platform/process.h"

namespace tav {

void end_process_group(pid_t pgid, std::chrono::milliseconds grace) {
    // 0 and 1 would signal our own group or every process we may signal.
    if (pgid <= 1) return;
    if (kill(-pgid, SIGTERM) != 0) return;
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (std::chrono::steady_clock::now() < deadline) {
        if (kill(-pgid, 0) != 0 && errno == ESRCH) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-pgid, SIGKILL);
}

bool process_alive(pid_t pid) {
    if (pid <= 0) return false;
    if (kill(pid, 0) != 0 && errno == ESRCH) return false;
    // A zombie still answers kill(); its state in /proc tells. The state follows the name, which
    // is in parentheses and may itself hold ')'.
    const UniqueFd stat_file(open(fmt::format("/proc/{}/stat", pid).c_str(), O_RDONLY | O_CLOEXEC));
    std::string stat;
    if (!stat_file || !read_all(stat_file.get(), stat)) return true;
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= stat.size()) return true;
    const char state = stat[name_end + 2];
    return state != 'Z' && state != 'X';
}

}  // namespace tav
