#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/test_files.h"

namespace tav::test {

// Stands in for ffmpeg: answers the probe, reads nothing, and once its input holds more than a
// frame (the encoder is then writing the second, which the full pipe holds up) notes its process
// id in ffmpeg.pid beside itself and runs on.
constexpr const char* stuck_ffmpeg = R"(#!/usr/bin/python3
import fcntl, os, struct, sys, termios, time
if sys.argv[1:2] == ["-version"]:
    sys.exit(0)
width, height = map(int, sys.argv[sys.argv.index("-s") + 1].split("x"))
while struct.unpack("i", fcntl.ioctl(0, termios.FIONREAD, b"\0" * 4))[0] <= width * height * 4:
    time.sleep(0.01)
with open(sys.argv[0] + ".pid", "w") as pid:
    pid.write(f"{os.getpid()}\n")
time.sleep(60)
)";

// Hidden files in the folder: a writer's temporaries.
inline std::vector<std::string> hidden_files(const std::filesystem::path& folder) {
    std::vector<std::string> hidden;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".")) hidden.push_back(name);
    }
    return hidden;
}

// Waits until the file has content (up to 30 s): a pid file is written in one go, a frame renamed
// into place whole.
inline void wait_until_written(const std::filesystem::path& file) {
    using Clock = std::chrono::steady_clock;
    for (const auto give_up = Clock::now() + std::chrono::seconds(30); Clock::now() < give_up;) {
        std::error_code error;
        if (std::filesystem::file_size(file, error) > 0 && !error) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << file << " never came";
}

// The process id a stuck tool noted in `file`, once it is there.
inline pid_t pid_in(const std::filesystem::path& file) {
    wait_until_written(file);
    return std::stoi(read_file(file));
}

}  // namespace tav::test
