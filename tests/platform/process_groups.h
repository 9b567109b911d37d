#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/test_files.h"

namespace tav::test {

// The processes of the group that still run; a zombie has ended and only waits for its reaper.
inline std::vector<pid_t> running_members(pid_t group) {
    namespace fs = std::filesystem;
    std::vector<pid_t> members;
    std::error_code error;
    for (fs::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = read_file(entry->path() / "stat");
        const std::size_t name_end = stat.rfind(')');
        if (name_end == std::string::npos) continue;
        std::istringstream fields(stat.substr(name_end + 1));
        char state = 0;
        pid_t parent = 0, process_group = 0;
        fields >> state >> parent >> process_group;
        if (process_group == group && state != 'Z' && state != 'X') {
            members.push_back(std::stoi(name));
        }
    }
    return members;
}

// No process of the group runs. It was sent SIGKILL; on a loaded machine its members may take a
// moment to die.
inline void expect_group_ended(pid_t group) {
    std::vector<pid_t> running = running_members(group);
    for (int check = 0; check < 40 && !running.empty(); ++check) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        running = running_members(group);
    }
    EXPECT_EQ(running, std::vector<pid_t>());
}

}  // namespace tav::test
