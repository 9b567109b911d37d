#include "platform/file_dialog.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "base/try.h"
#include "platform/child_process.h"
#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/process.h"

namespace tav {
namespace {

// A path is at most a few KiB; an answer past this is no path.
constexpr std::size_t answer_limit = std::size_t{64} << 10;

// The process groups of the dialogs now showing. A dialog leaves the list while its program is a
// zombie, before it is reaped, so a listed id always still names that program's group.
struct OpenDialogs {
    std::mutex lock;
    std::vector<pid_t> groups;
    std::uint64_t closings = 0;
};

OpenDialogs& open_dialogs() {
    static OpenDialogs dialogs;
    return dialogs;
}

// Whether close_open_dialogs was called after the program was found: its dialog must not show.
bool closed_since(std::uint64_t closings) {
    OpenDialogs& dialogs = open_dialogs();
    const std::lock_guard hold(dialogs.lock);
    return dialogs.closings != closings;
}

// False, and nothing noted, when the dialogs were closed after the program was found.
bool note_open_dialog(pid_t group, std::uint64_t closings) {
    OpenDialogs& dialogs = open_dialogs();
    const std::lock_guard hold(dialogs.lock);
    if (dialogs.closings != closings) return false;
    dialogs.groups.push_back(group);
    return true;
}

void forget_open_dialog(pid_t group) {
    OpenDialogs& dialogs = open_dialogs();
    const std::lock_guard hold(dialogs.lock);
    std::erase(dialogs.groups, group);
}

std::string joined_patterns(const DialogFilter& filter) {
    std::string patterns;
    for (const std::string& extension : filter.extensions) {
        if (!patterns.empty()) patterns += ' ';
        patterns += "*." + extension;
    }
    return patterns;
}

std::vector<std::string> zenity_args(const DialogProgram& program, const DialogRequest& request) {
    std::vector<std::string> args = {program.file.string(), "--file-selection"};
    if (request.kind == DialogKind::save) {
        args.insert(args.end(),
                    {"--save", "--confirm-overwrite",
                     "--filename=" + (request.start_folder / request.proposed_name).string()});
    } else {
        // The trailing '/' opens the folder itself rather than selecting it.
        args.push_back("--filename=" + (request.start_folder / "").string());
    }
    if (request.filter) {
        args.push_back(fmt::format("--file-filter={} | {}", request.filter->name,
                                   joined_patterns(*request.filter)));
    }
    return args;
}

std::vector<std::string> kdialog_args(const DialogProgram& program, const DialogRequest& request) {
    std::vector<std::string> args = {program.file.string()};
    if (request.kind == DialogKind::save) {
        args.insert(args.end(),
                    {"--getsavefilename", (request.start_folder / request.proposed_name).string()});
    } else {
        args.insert(args.end(), {"--getopenfilename", request.start_folder.string()});
    }
    if (request.filter) {
        args.push_back(
            fmt::format("{} ({})", request.filter->name, joined_patterns(*request.filter)));
    }
    return args;
}

// Waits until the child has exited, leaving it unreaped.
void wait_for_exit(int pidfd) {
    pollfd exited = {pidfd, POLLIN, 0};
    while (poll(&exited, 1, -1) < 0 && errno == EINTR) {
    }
}

// The chosen path: exit 0 and one line.
std::optional<std::filesystem::path> answered_path(const ChildExit& exit, std::string answer) {
    if (exit.exit_code != 0) return std::nullopt;
    if (answer.ends_with('\n')) answer.pop_back();
    if (answer.empty() || answer.find('\n') != std::string::npos) return std::nullopt;
    return std::filesystem::path(std::move(answer));
}

}  // namespace

std::optional<DialogProgram> find_dialog_program() {
    std::uint64_t closings = 0;
    {
        OpenDialogs& dialogs = open_dialogs();
        const std::lock_guard hold(dialogs.lock);
        closings = dialogs.closings;
    }
    if (std::optional<std::filesystem::path> zenity = find_program("zenity")) {
        return DialogProgram{DialogProgramKind::zenity, std::move(*zenity), closings};
    }
    if (std::optional<std::filesystem::path> kdialog = find_program("kdialog")) {
        return DialogProgram{DialogProgramKind::kdialog, std::move(*kdialog), closings};
    }
    return std::nullopt;
}

std::expected<std::optional<std::filesystem::path>, std::string> run_file_dialog(
    const DialogProgram& program, const DialogRequest& request) {
    if (closed_since(program.closings)) return std::nullopt;
    const bool zenity = program.kind == DialogProgramKind::zenity;
    ChildRequest child_request{
        .args = zenity ? zenity_args(program, request) : kdialog_args(program, request),
        .output_limit = answer_limit,
        .over_limit = OverLimit::ends_child,
        .name = zenity ? "zenity" : "kdialog",
    };
    ChildProcess child = TAV_TRY(ChildProcess::start(child_request));
    // Our own handle on the child, to see it exit without reaping it; the thread that reaps it is
    // this one, so the id is still the child's.
    const UniqueFd pidfd(static_cast<int>(syscall(SYS_pidfd_open, child.pid(), 0)));
    if (!pidfd) {
        const int error = errno;
        child.kill();
        return std::unexpected(
            fmt::format("Couldn't show the file dialog: {}.", errno_text(error)));
    }
    if (!note_open_dialog(child.pid(), program.closings)) {
        // Closed while it started.
        child.kill();
        return std::nullopt;
    }
    wait_for_exit(pidfd.get());
    forget_open_dialog(child.pid());
    const ChildExit exit = TAV_TRY(child.wait());
    return answered_path(exit, child.take_output().output);
}

void close_open_dialogs() {
    OpenDialogs& dialogs = open_dialogs();
    const std::lock_guard hold(dialogs.lock);
    ++dialogs.closings;
    for (const pid_t group : dialogs.groups)
        ::kill(-group, SIGKILL);
}

}  // namespace tav
