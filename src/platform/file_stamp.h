#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tav {

// What tells one version of a file from the next: equal for two reads of an unchanged file, and
// different after any rewrite. A rename over the file (an atomic save) brings a new inode even
// within one tick of the clock, and an in-place write changes the size or the time.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified_ns = 0;  // last modification, nanoseconds since 1970

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path`, links followed; none when it can't be read.
std::optional<FileStamp> read_file_stamp(const std::filesystem::path& path);

}  // namespace tav
