/*
 * Finds a program's file, and runs a program to its end through ChildProcess. run_process starts
 * the child, feeds it any input, waits, and kills it if the deadline passes first; only then is
 * the output taken. One deadline, fixed before the start, covers both the writing and the waiting.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <span>

#include "base/try.h"
#include "platform/child_process.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// stat follows symbolic links, so a link to a regular file counts. The file type is tested because
// a folder that may be searched passes X_OK too, and AT_EACCESS asks for the effective user, the
// one an exec goes by.
bool is_executable_file(const fs::path& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

}  // namespace

std::optional<fs::path> find_program(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string_view::npos) {
        if (is_executable_file(name)) return fs::path(name);
        return std::nullopt;
    }
    const char* search_path = std::getenv("PATH");
    if (search_path == nullptr) return std::nullopt;
    std::string_view rest = search_path;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // Without a colon this was the last entry, and the empty rest ends the loop:
        // "/usr/bin:/bin" gives "/usr/bin", then "/bin".
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (dir.empty()) continue;
        fs::path candidate = fs::path(dir) / name;
        if (is_executable_file(candidate)) return candidate;
    }
    return std::nullopt;
}

std::expected<ProcessResult, std::string> run_process(const ProcessRequest& request) {
    std::optional<ChildProcess::Clock::time_point> deadline;
    if (request.timeout) deadline = ChildProcess::Clock::now() + *request.timeout;
    ChildProcess child = TAV_TRY(ChildProcess::start({
        .args = request.args,
        .input = request.input ? ChildInput::pipe : ChildInput::none,
        .errors = ChildErrors::merged,
        .output_limit = request.max_output.value_or(child_output_limit),
        .over_limit = request.max_output ? OverLimit::ends_child : OverLimit::counted,
        .working_dir = request.working_dir,
        .extra_env = request.extra_env,
        .priority = request.priority,
    }));
    if (request.input) {
        // A child that stops reading (or ends) simply gets no more input; a time-out
        // shows in the wait.
        [[maybe_unused]] const auto written =
            child.write_input(std::as_bytes(std::span(*request.input)), {.at = deadline});
        // A child that reads to the end of its input finishes only once the pipe is closed, so
        // this comes before the wait.
        child.close_input();
    }
    std::optional<ChildExit> exit;
    if (deadline) {
        exit = TAV_TRY(child.wait_until({.at = deadline}));
    } else {
        exit = TAV_TRY(child.wait());
    }
    ProcessResult result;
    if (!exit) {
        exit = TAV_TRY(child.kill());
        // It may have exited by itself just before the kill: then it did not time out.
        result.timed_out = exit->signal == SIGKILL;
    }
    result.exit_code = exit->exit_code;
    result.signal = exit->signal;
    ChildOutput output = child.take_output();
    result.output = std::move(output.output);
    result.output_dropped = output.output_dropped;
    return result;
}

}  // namespace tav
