#pragma once

#include <filesystem>
#include <string>

#include <fmt/core.h>

#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav::test {

// The system's ffmpeg made `secs` slower to start, first on $PATH (before /usr/bin and /bin) while
// this lives: a mix that holds up whoever waits for it.
struct SlowFfmpeg {
    explicit SlowFfmpeg(double secs) {
        std::filesystem::create_directories(bin);
        write_file(bin / "ffmpeg",
                   fmt::format("#!/bin/sh\nsleep {}\nexec /usr/bin/ffmpeg \"$@\"\n", secs));
        std::filesystem::permissions(bin / "ffmpeg", std::filesystem::perms(0755));
    }

    TempDir dir;
    std::filesystem::path bin = dir.path() / "bin";
    ScopedEnv path{"PATH", bin.string() + ":/usr/bin:/bin"};
};

}  // namespace tav::test
