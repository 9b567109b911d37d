#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "model/autosave_record.h"
#include "platform/descriptors.h"

namespace tav {

// `autosave` in the data folder, created when missing.
std::filesystem::path ensure_autosave_folder();

// This process's autosave file: its process id with the project extension.
std::filesystem::path autosave_path();

// An editor's own autosave file. The editor holds an advisory lock on it for as long as it lives,
// so no other process offers it for recovery or writes over it.
struct AutosaveClaim {
    std::filesystem::path path;
    UniqueFd lock;  // open on the current file, locked exclusively
};

// Claims a new autosave file for process `pid` in the folder: "<pid>.tavrodoc", or, when a file
// of that name is already there (an editor that crashed with the same process id left it),
// "<pid>-2.tavrodoc" and so on. An existing file is never taken over.
std::expected<AutosaveClaim, std::string> claim_autosave_file(const std::filesystem::path& folder,
                                                              pid_t pid);

// Replaces the claimed file with the record, compact, through a temporary file of its own beside
// it (a PendingFile; a link at the claimed name is replaced, not followed). The new file is locked
// before it takes the name and the lock moves with it. On failure the old file stays.
std::expected<void, std::string> write_autosave(AutosaveClaim& claim, const Autosave& record);

// Deletes the claimed file, as an editor does when it closes normally.
void release_autosave(AutosaveClaim& claim);

struct RecoverableAutosave {
    std::filesystem::path path;
    Autosave record;
};

// The autosaves in the folder that can be offered for recovery, newest first: regular files with
// the project extension, not `own_path`, not changed within the last 91 s, held by no living
// process (the file locked is checked to be the one the name still points to), and holding a
// readable record. Nothing is reported about the files passed over.
//
// Listing also removes the leftovers of editors killed half-way, by the rule of
// `is_dead_process_leftover` and the process id in their names: the writer's temporary files,
// temporary files of earlier versions ("<pid>.tmp", "<pid>-<n>.tmp") and claims that never got a
// record (empty "<pid>.tavrodoc", "<pid>-<n>.tavrodoc" that no process holds).
std::vector<RecoverableAutosave> find_recoverable_autosaves(const std::filesystem::path& folder,
                                                            const std::filesystem::path& own_path);

}  // namespace tav
