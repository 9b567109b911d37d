#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "model/project.h"
#include "platform/file_stamp.h"

namespace tav {

// The largest project file read: far above any real project, so a video or a disk image named
// by mistake is refused before it takes memory.
inline constexpr std::size_t max_project_file_bytes = std::size_t{256} << 20;

// Why a file's text was not taken as a project's.
struct ProjectRefusal {
    enum class Kind : std::uint8_t {
        cannot_read,    // not read: no regular file, too large, a failed read, not UTF-8
        not_a_project,  // read, or its start was, and it holds no project record
    };
    Kind kind = Kind::cannot_read;
    std::string why;  // a sentence for people, without the file's name
};

// The text of the project file open on `fd`, from its start; autosave records, which hold a
// project, are read the same way. Refused unless it is a regular file of at most
// max_project_file_bytes (by fstat, and again by what is read, as a file may grow) whose first
// byte past JSON white space opens an object or an array, the two forms of a record. The start
// is looked at before the rest is read, so a file of another kind costs a few kilobytes; its
// refusal is the JSON reader's sentence for that start. A file of nothing or only white space
// gives its text: the reader refuses it with its own message.
std::expected<std::string, ProjectRefusal> read_project_text(int fd);

// A project as read from its file, with the version of the file it came from.
struct ProjectFileRead {
    Project project;
    FileStamp stamp;     // by fstat of the file read, before it was read
    std::string sha256;  // of the bytes read (sha256.h)
};

// The project in the file at `path` (links followed), read by read_project_text: the one reader
// of project files that the command line, the editor and agents share. The file is opened
// without waiting, so a FIFO or a device is refused at once instead of blocking the caller.
// "Can't read {path}: {why}" when it is not read whole as UTF-8 text (no such file, no access, a
// folder, no regular file, more than the largest project file, bytes that are not UTF-8); "Not a
// Tavrolin project: {what and where}" when the text is no project, anything but white space after
// the JSON value included. The path is written as given. Media references are taken from the
// file's folder (resolve_media_references).
std::expected<ProjectFileRead, std::string> read_project_file(const std::filesystem::path& path);

}  // namespace tav
