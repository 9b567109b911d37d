#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/core.h>

#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/process.h"
#include "platform/program_start_p.h"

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

// For the forked side: tells the parent the errno value and leaves.
[[noreturn]] void report_and_exit(int fd, int error) {
    [[maybe_unused]] const ssize_t ignored = ::write(fd, &error, sizeof error);
    _exit(127);
}

}  // namespace

std::expected<pid_t, std::string> start_detached(const std::vector<std::string>& args,
                                                 const std::filesystem::path& log_path) {
    std::expected<std::filesystem::path, std::string> program = program_for(args);
    if (!program) return std::unexpected(program.error());
    const std::string& name = args[0];

    UniqueFd null_in(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!null_in) return std::unexpected(start_error(name, errno_text(errno)));
    UniqueFd log(
        open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0600));
    if (!log) {
        const int error = errno;
        return std::unexpected(
            start_error(name, fmt::format("its log {} couldn't be opened ({})", log_path.string(),
                                          errno_text(error))));
    }
    std::expected<PipeEnds, int> pid_pipe = open_pipe();
    if (!pid_pipe) return std::unexpected(start_error(name, errno_text(pid_pipe.error())));
    std::expected<PipeEnds, int> error_pipe = open_pipe();
    if (!error_pipe) return std::unexpected(start_error(name, errno_text(error_pipe.error())));

    // Everything the forked side needs is ready before fork: from there it may only make
    // async-signal-safe calls, as another thread may have held a lock at that moment.
    const std::vector<char*> argv = c_strings(args);
    char** const envp = environ;
    sigset_t no_signals;
    sigemptyset(&no_signals);

    const pid_t middle = fork();
    if (middle < 0) return std::unexpected(start_error(name, errno_text(errno)));
    if (middle == 0) {
        // The middle process starts the program and leaves at once, so the program is handed to
        // init (or a subreaper) and never becomes our zombie.
        const pid_t child = fork();
        if (child < 0) report_and_exit(error_pipe->write.get(), errno);
        if (child == 0) {
            setsid();
            sigprocmask(SIG_SETMASK, &no_signals, nullptr);
            if (dup2(null_in.get(), STDIN_FILENO) < 0 || dup2(log.get(), STDOUT_FILENO) < 0 ||
                dup2(log.get(), STDERR_FILENO) < 0) {
                report_and_exit(error_pipe->write.get(), errno);
            }
            execve(program->c_str(), argv.data(), envp);
            report_and_exit(error_pipe->write.get(), errno);
        }
        [[maybe_unused]] const ssize_t ignored =
            ::write(pid_pipe->write.get(), &child, sizeof child);
        _exit(0);
    }

    pid_pipe->write.reset();
    error_pipe->write.reset();
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_t child = 0;
    const bool have_child = read_full(pid_pipe->read.get(), &child, sizeof child) == sizeof child;
    // The error pipe ends without a word once exec succeeded, as it is close-on-exec.
    int error = 0;
    if (read_full(error_pipe->read.get(), &error, sizeof error) == sizeof error) {
        return std::unexpected(start_error(name, errno_text(error)));
    }
    if (!have_child) return std::unexpected(start_error(name, "the starting process failed"));
    return child;
}

}  // namespace tav
