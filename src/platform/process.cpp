#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include <fmt/core.h>

#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/program_start_p.h"

extern char** environ;

namespace tav {
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

bool is_executable_file(const fs::path& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

// The inherited environment with the extra entries set over it.
std::vector<std::string> child_environment(
    const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view text = *entry;
        const bool overridden = std::ranges::any_of(extra, [text](const auto& setting) {
            const std::string& name = setting.first;
            return text.starts_with(name) && text.size() > name.size() && text[name.size()] == '=';
        });
        if (!overridden) entries.emplace_back(text);
    }
    for (const auto& [name, value] : extra)
        entries.push_back(name + "=" + value);
    return entries;
}

struct SpawnActions {
    posix_spawn_file_actions_t value;
    SpawnActions() { posix_spawn_file_actions_init(&value); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&value); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

struct SpawnAttributes {
    posix_spawnattr_t value;
    SpawnAttributes() { posix_spawnattr_init(&value); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&value); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

// write() that cannot raise SIGPIPE in this process: the signal is blocked on this thread for the
// call, and one the call raised is taken back before the old mask returns.
ssize_t write_without_sigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t old_mask;
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
    const ssize_t written = ::write(fd, data, size);
    const int error = errno;
    if (written < 0 && error == EPIPE && !was_pending) {
        const timespec no_wait{};
        while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    errno = error;
    return written;
}

// Feeds the child's stdin and collects its output until the output ends. Gives false when the
// deadline passed first.
bool exchange(UniqueFd& in, std::string_view input, UniqueFd& out, std::string& output,
              std::optional<Clock::time_point> deadline) {
    constexpr std::size_t chunk = 64 * 1024;
    std::size_t written = 0;
    if (in && input.empty()) in.reset();
    char buffer[chunk];
    while (out) {
        int wait_ms = -1;
        if (deadline) {
            const auto left = *deadline - Clock::now();
            if (left <= Clock::duration::zero()) return false;
            wait_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        }
        pollfd fds[2] = {{out.get(), POLLIN, 0}, {in.get(), POLLOUT, 0}};
        if (poll(fds, in ? 2 : 1, wait_ms) < 0) {
            if (errno == EINTR) continue;
            out.reset();
            break;
        }
        if (in && fds[1].revents != 0) {
            const std::size_t size = std::min(chunk, input.size() - written);
            const ssize_t n = write_without_sigpipe(in.get(), input.data() + written, size);
            if (n > 0) written += static_cast<std::size_t>(n);
            // A child that stopped reading (EPIPE) simply gets no more input.
            if (written == input.size() || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                in.reset();
            }
        }
        if (fds[0].revents != 0) {
            const ssize_t n = ::read(out.get(), buffer, sizeof buffer);
            if (n > 0) {
                output.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                out.reset();
            }
        }
    }
    return true;
}

// Waits for the child; with a deadline, gives nullopt when it passes first. Other failures of
// waitpid (someone else reaped the child) give the errno value.
std::expected<std::optional<int>, int> wait_for(pid_t pid,
                                                std::optional<Clock::time_point> deadline) {
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, deadline ? WNOHANG : 0);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return std::unexpected(errno);
        if (done == 0) {
            if (Clock::now() >= *deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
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
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (dir.empty()) continue;
        fs::path candidate = fs::path(dir) / name;
        if (is_executable_file(candidate)) return candidate;
    }
    return std::nullopt;
}

std::expected<ProcessResult, std::string> run_process(const ProcessRequest& request) {
    std::expected<fs::path, std::string> program = program_for(request.args);
    if (!program) return std::unexpected(program.error());
    const std::string& name = request.args[0];
    // The child changes folder before exec: a relative program path must still mean this file.
    if (request.working_dir && program->is_relative()) *program = fs::absolute(*program);

    std::expected<PipeEnds, int> out_pipe = open_pipe();
    if (!out_pipe) return std::unexpected(start_error(name, errno_text(out_pipe.error())));
    UniqueFd child_in;
    UniqueFd in;
    if (request.input) {
        std::expected<PipeEnds, int> in_pipe = open_pipe();
        if (!in_pipe) return std::unexpected(start_error(name, errno_text(in_pipe.error())));
        // Non-blocking, so a write never waits on a pipe that has only a little room.
        if (fcntl(in_pipe->write.get(), F_SETFL, O_NONBLOCK) != 0) {
            return std::unexpected(start_error(name, errno_text(errno)));
        }
        child_in = std::move(in_pipe->read);
        in = std::move(in_pipe->write);
    }

    SpawnActions actions;
    SpawnAttributes attributes;
    int error = 0;
    auto step = [&error](int result) {
        if (error == 0) error = result;
    };
    if (child_in) {
        step(posix_spawn_file_actions_adddup2(&actions.value, child_in.get(), STDIN_FILENO));
    } else {
        step(posix_spawn_file_actions_addopen(&actions.value, STDIN_FILENO, "/dev/null", O_RDONLY,
                                              0));
    }
    step(posix_spawn_file_actions_adddup2(&actions.value, out_pipe->write.get(), STDOUT_FILENO));
    step(posix_spawn_file_actions_adddup2(&actions.value, out_pipe->write.get(), STDERR_FILENO));
    if (request.working_dir) {
        step(posix_spawn_file_actions_addchdir_np(&actions.value, request.working_dir->c_str()));
    }
    // Its own process group, so a time-out ends everything it started; a clear signal mask, so
    // SIGTERM reaches it whatever this thread blocks.
    sigset_t no_signals;
    sigemptyset(&no_signals);
    step(posix_spawnattr_setflags(&attributes.value,
                                  POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK));
    step(posix_spawnattr_setpgroup(&attributes.value, 0));
    step(posix_spawnattr_setsigmask(&attributes.value, &no_signals));
    if (error != 0) return std::unexpected(start_error(name, errno_text(error)));

    std::vector<std::string> environment = child_environment(request.extra_env);
    std::vector<char*> argv = c_strings(request.args);
    std::vector<char*> envp = c_strings(environment);
    pid_t pid = 0;
    error = posix_spawn(&pid, program->c_str(), &actions.value, &attributes.value, argv.data(),
                        envp.data());
    child_in.reset();
    out_pipe->write.reset();
    if (error != 0) return std::unexpected(start_error(name, errno_text(error)));

    std::optional<Clock::time_point> deadline;
    if (request.timeout) deadline = Clock::now() + *request.timeout;
    const std::string_view input = request.input ? std::string_view(*request.input) : "";
    ProcessResult result;
    std::expected<std::optional<int>, int> status = std::optional<int>();
    try {
        if (exchange(in, input, out_pipe->read, result.output, deadline)) {
            status = wait_for(pid, deadline);
        }
    } catch (...) {
        kill(-pid, SIGKILL);
        wait_for(pid, std::nullopt);
        throw;
    }
    if (status && !status->has_value()) {
        result.timed_out = true;
        kill(-pid, SIGKILL);
        status = wait_for(pid, std::nullopt);
    }
    if (!status) {
        return std::unexpected(
            fmt::format("Couldn't learn how {} ended: {}.", name, errno_text(status.error())));
    }
    if (WIFEXITED(**status)) {
        result.exit_code = WEXITSTATUS(**status);
    } else if (WIFSIGNALED(**status)) {
        result.signal = WTERMSIG(**status);
    }
    return result;
}

}  // namespace tav
