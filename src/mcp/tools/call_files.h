#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomic_file.h"

namespace tav {

// A file that a call's save put a new one over: what stood there waits under a temporary name
// beside it (the atomic writer's pattern, so a dead run's is swept) until the call is over.
struct ReplacedFile {
    std::filesystem::path target;               // links resolved
    std::optional<std::filesystem::path> kept;  // none when no file stood there
};

// What the running tool call wrote beside the project, so that a call that fails leaves the disk
// as it found it. Its new clips and tracks wait under their temporary names until the call's save
// puts them in place, past the save's last cancel check.
struct CallFiles {
    std::vector<PendingFile> pending;                 // in the order they were made
    std::vector<ReplacedFile> replaced;               // by the call's saves, each target once
    std::vector<std::filesystem::path> made_folders;  // make_folders' lists, one after another
};

// Puts the pending files in place, in order, each first keeping what stands at its target
// (unless an earlier save of the call kept it already). Fails with the system's sentence and
// " (os error N)"; what was put in place by then is in `replaced`, for settle_call_files.
std::expected<void, std::string> commit_pending_files(CallFiles& files);

// Keeps what stands at `path`, a regular file or nothing, before the call writes a file there
// itself (an export's output), so that a call that fails puts it back, or removes the file the
// call made where none stood. A link is passed over: its writer replaces the file it names. Fails
// as commit_pending_files does.
std::expected<void, std::string> keep_replaced_file(CallFiles& files,
                                                    const std::filesystem::path& path);

// Makes the folder with its missing parents (make_folders), noting the ones made; one that can't
// be made shows when a file is made in it.
void make_call_folder(CallFiles& files, const std::filesystem::path& folder);

// Ends the call's files: the files still pending go; for a call that failed every replaced file
// is put back (one that stood nowhere is removed) and the folders it made go when empty, and for
// one that succeeded the kept files go. Failures are passed over.
void settle_call_files(CallFiles& files, bool succeeded);

}  // namespace tav
