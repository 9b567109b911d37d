#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/core.h>

#include "base/try.h"
#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/process.h"
#include "platform/program_start_p.h"
#include "platform/spawn_plan_p.h"

extern char** environ;

namespace tav {

namespace {

// Reads exactly `size` bytes unless the pipe ends first; gives the count read.
std::size_t read_full(int fd, void* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, static_cast<char*>(data) + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return done;
}

// What the forked side tells the parent: the program's pid, or why it couldn't start.
struct SpawnReport {
    pid_t pid = -1;
    int error = 0;
};

}  // namespace

std::expected<pid_t, std::string> start_detached(const std::vector<std::string>& args,
                                                 const std::filesystem::path& log_path,
                                                 const DetachedOptions& options) {
    const std::filesystem::path program = TAV_TRY(program_for(args, options.name));
    const std::string_view name = options.name.empty() ? std::string_view(args[0]) : options.name;

    const bool fresh = options.log == DetachedLog::fresh_errors;
    UniqueFd log(open(log_path.c_str(),
                      O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (fresh ? O_TRUNC : O_APPEND),
                      0600));
    if (!log && !fresh) {
        const int error = errno;
        return std::unexpected(
            start_error(name, fmt::format("its log {} couldn't be opened ({})", log_path.string(),
                                          errno_text(error))));
    }
    std::expected<PipeEnds, int> report_pipe = open_pipe();
    if (!report_pipe) return std::unexpected(start_error(name, errno_text(report_pipe.error())));

    // Everything the forked side needs is ready before fork: from there it may only make
    // async-signal-safe calls, as another thread may have held a lock at that moment. Spawning
    // from a plan built beforehand makes system calls only (see SpawnPlan).
    // An fd of -1 (no log) stands for /dev/null.
    const ChildStreams streams = fresh ? ChildStreams{.out = -1, .err = log.get()}
                                       : ChildStreams{.out = log.get(), .err = log.get()};
    const SpawnPlan plan(streams, options.working_dir, ChildGroup::own_session);
    const std::vector<char*> argv = c_strings(args);
    char** const envp = environ;

    const pid_t middle = fork();
    if (middle < 0) return std::unexpected(start_error(name, errno_text(errno)));
    if (middle == 0) {
        // The middle process starts the program and leaves at once, so the program is handed to
        // init (or a subreaper) and never becomes our zombie.
        const std::expected<pid_t, int> child = plan.spawn(program.c_str(), argv.data(), envp);
        const SpawnReport report{.pid = child.value_or(-1), .error = child ? 0 : child.error()};
        [[maybe_unused]] const ssize_t ignored =
            ::write(report_pipe->write.get(), &report, sizeof report);
        _exit(0);
    }

    report_pipe->write.reset();
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    SpawnReport report;
    if (read_full(report_pipe->read.get(), &report, sizeof report) != sizeof report) {
        return std::unexpected(start_error(name, "the starting process failed"));
    }
    if (report.error != 0) return std::unexpected(start_error(name, errno_text(report.error)));
    return report.pid;
}

}  // namespace tav
