#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <span>
#include <thread>

namespace tav::test {

// Runs `step` on a thread of its own and gives whether it ended within `limit`. A step still
// running then waits on one of `fifos`: each gets writers that come and go until it ends, which
// ends any open or read waiting on them, so the case fails instead of hanging.
inline bool ends_without_waiting(const std::function<void()>& step,
                                 std::span<const std::filesystem::path> fifos,
                                 std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::packaged_task<void()> task(step);
    std::future<void> ended = task.get_future();
    std::thread runner(std::move(task));
    const bool in_time = ended.wait_for(limit) == std::future_status::ready;
    while (ended.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        for (const std::filesystem::path& fifo : fifos) {
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) close(fd);
        }
    }
    runner.join();
    ended.get();
    return in_time;
}

}  // namespace tav::test
