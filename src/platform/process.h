#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/child_process.h"

namespace tav {

// Programs run from argument vectors, never through a shell. A child inherits only its standard
// streams (and those a ChildRequest hands it, child_process.h): every descriptor this program
// opens is close-on-exec, and any other (one this program itself inherited) is closed in the child
// before it starts.

// The program file for a name: one with a '/' is taken as it is, any other is looked up in $PATH
// (empty entries skipped). Only a regular, executable file counts.
std::optional<std::filesystem::path> find_program(std::string_view name);

struct ProcessRequest {
    std::vector<std::string> args = {};     // args[0] names the program
    std::optional<std::string> input = {};  // written to stdin; without it stdin is /dev/null
    std::optional<std::filesystem::path> working_dir = {};
    std::vector<std::pair<std::string, std::string>> extra_env = {};  // set over inherited ones
    std::optional<std::chrono::milliseconds> timeout = {};  // then its process group is killed
    // Output past this many bytes kills the process group at once (output_dropped is then not 0),
    // so an endless answer ends early; without it output past 64 MiB is only counted.
    std::optional<std::size_t> max_output = {};
    ChildPriority priority = ChildPriority::normal;
};

struct ProcessResult {
    int exit_code = -1;  // -1 when a signal ended the child
    int signal = 0;
    bool timed_out = false;
    std::string output;  // stdout and stderr together, in the order they arrived, up to 64 MiB
    std::size_t output_dropped = 0;  // what came past those 64 MiB (child_output_limit), not kept
};

// Runs a program in a process group of its own (a ChildProcess) and waits for it; it is always
// reaped. The input is written until the child stops reading, then closed. The run ends when the
// child exits, even while a process it started still holds its output. On time-out the group is
// killed; timed_out is set only when that kill ended the child.
std::expected<ProcessResult, std::string> run_process(const ProcessRequest& request);

// Where a detached program's output goes.
enum class DetachedLog : uint8_t {
    append_both,   // stdout and stderr appended to the log; a log that can't be opened stops the
                   // start
    fresh_errors,  // stdout discarded; stderr to the log, created or emptied; a log that can't be
                   // made leaves stderr discarded too, and the start goes on
};

struct DetachedOptions {
    DetachedLog log = DetachedLog::append_both;
    std::string_view name = {};  // how a failure names the program; args[0] when empty
    std::optional<std::filesystem::path> working_dir = {};  // else this process's own
};

// Starts a program in a session of its own that outlives this one and is not this process's child:
// stdin is /dev/null, the output goes to the log (created 0600) as `options.log` says. Gives its
// pid, which is also its process group and session id; a failure is "Couldn't start {name}:
// {reason}.".
std::expected<pid_t, std::string> start_detached(const std::vector<std::string>& args,
                                                 const std::filesystem::path& log_path,
                                                 const DetachedOptions& options = {});

// SIGTERM to the process group, up to `grace` for it to go, then SIGKILL.
void end_process_group(pid_t pgid, std::chrono::milliseconds grace);

// Whether the process exists and is not a zombie.
bool process_alive(pid_t pid);

}  // namespace tav
