#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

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

// The stamp of a file by what stat or fstat told of it.
FileStamp file_stamp_of(const struct stat& info);

// The stamp of the file at `path`, links followed; none when it can't be read.
std::optional<FileStamp> read_file_stamp(const std::filesystem::path& path);

// Whether another program saved the file at `path` since this one last read or wrote it, as the
// version stamped `stamp` whose bytes have the SHA-256 digest `sha256` (sha256.h). The stamp is
// looked at first; only when it moved are the file's bytes read, in blocks and never waiting, and
// when they still have that digest (a rewrite of the same bytes) it is no change and `stamp`
// takes the new stamp, so the next look costs a stat again. Where no regular file stands (it is
// gone, or a folder) there is no change: nothing saved there can be lost, and a write refuses
// what it can't replace. A regular file that can't be read is a change.
bool file_changed_since(const std::filesystem::path& path, FileStamp& stamp,
                        std::string_view sha256);

}  // namespace tav
