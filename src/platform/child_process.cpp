#include "platform/child_process.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <fmt/core.h>

#include "base/try.h"
#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/program_start_p.h"
#include "platform/sigpipe_blocked.h"
#include "platform/spawn_plan_p.h"

namespace tav {
namespace fs = std::filesystem;

struct ChildProcess::State {
    std::string name;
    pid_t pid = -1;
    UniqueFd pidfd;                // readable once the child has exited
    UniqueFd input;                // ours, non-blocking
    std::uint64_t input_sent = 0;  // bytes written and lent
    UniqueFd output_pipe;          // none when stdout is discarded
    UniqueFd error_pipe;           // only when the tail of stderr is kept
    UniqueFd handed_errors;        // the caller's, under ChildErrors::handed, until taken
    std::size_t output_limit = 0;
    OverLimit over_limit = OverLimit::counted;
    ChildOutput taken;  // the reading thread's until it is joined
    std::thread reader;
    std::optional<std::expected<ChildExit, std::string>> end;
    // When the child last showed progress, in clock ticks; also set by the reading thread.
    std::atomic<ChildProcess::Clock::rep> progress_at{0};
};

namespace {

using Clock = ChildProcess::Clock;

constexpr std::size_t read_chunk = 64 * 1024;
// A larger input pipe means fewer wake-ups per video frame; the system may refuse it.
constexpr int input_pipe_size = 1 << 20;

// poll() through interruptions, up to the deadline: the number of ready descriptors, 0 when the
// deadline passed, -1 with errno set on failure.
int poll_until(std::span<pollfd> fds, std::optional<Clock::time_point> deadline) {
    for (;;) {
        int wait_ms = -1;
        if (deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            wait_ms = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 1 << 30));
        }
        const int ready = poll(fds.data(), fds.size(), wait_ms);
        if (ready >= 0 || errno != EINTR) return ready;
    }
}

void note_progress(std::atomic<Clock::rep>& progress_at) {
    progress_at.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

Clock::time_point progress_time(const std::atomic<Clock::rep>& progress_at) {
    return Clock::time_point(Clock::duration(progress_at.load(std::memory_order_relaxed)));
}

// When the deadline falls as the child's progress stands now; none for never.
std::optional<Clock::time_point> give_up_at(const ChildDeadline& deadline,
                                            const std::atomic<Clock::rep>& progress_at) {
    std::optional<Clock::time_point> at = deadline.at;
    if (deadline.idle) {
        const Clock::time_point idle_end = progress_time(progress_at) + *deadline.idle;
        at = at ? std::min(*at, idle_end) : idle_end;
    }
    return at;
}

// poll_until for a child's descriptors: an idle deadline moves on while the child shows progress.
int poll_child(std::span<pollfd> fds, const ChildDeadline& deadline,
               const std::atomic<Clock::rep>& progress_at) {
    for (;;) {
        const int ready = poll_until(fds, give_up_at(deadline, progress_at));
        if (ready != 0) return ready;
        if (*give_up_at(deadline, progress_at) <= Clock::now()) return 0;
    }
}

ChildExit exit_of(int status, const rusage& usage) {
    const auto peak = static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // counted in KiB
    if (WIFEXITED(status)) return {.exit_code = WEXITSTATUS(status), .peak_memory = peak};
    if (WIFSIGNALED(status)) return {.signal = WTERMSIG(status), .peak_memory = peak};
    return {.peak_memory = peak};
}

// Keeps stdout up to the limit and counts the rest, bytes there was no memory for included.
void keep_output(ChildOutput& taken, std::size_t limit, std::string_view bytes) noexcept {
    std::size_t kept = std::min(bytes.size(), limit - std::min(limit, taken.output.size()));
    try {
        taken.output.append(bytes.substr(0, kept));
    } catch (const std::bad_alloc&) {
        kept = 0;
    }
    taken.output_dropped += bytes.size() - kept;
}

// Keeps the last child_error_tail_limit bytes of stderr. The tail's room is reserved when the
// child starts, so this never allocates. A cut front loses the rest of a character it split.
void keep_error_tail(std::string& tail, std::string_view bytes) noexcept {
    const std::size_t size = tail.size() + bytes.size();
    if (size <= child_error_tail_limit) {
        tail.append(bytes);
        return;
    }
    const std::size_t cut = size - child_error_tail_limit;
    if (cut >= tail.size()) {
        tail.assign(bytes.substr(cut - tail.size()));
    } else {
        tail.erase(0, cut);
        tail.append(bytes);
    }
    std::size_t continuation = 0;
    while (continuation < 3 && continuation < tail.size() &&
           (static_cast<unsigned char>(tail[continuation]) & 0xc0) == 0x80)
        ++continuation;
    tail.erase(0, continuation);
}

// The reading thread: takes both pipes (error_pipe -1 when there is none) as data comes, until
// both have ended or the child has exited; then it takes only what the pipes already hold, as a
// grandchild may keep them open.
struct Streams {
    pid_t pid;
    int output_pipe;
    int error_pipe;  // -1 when there is none
    int pidfd;
    std::size_t output_limit;
    OverLimit over_limit;
    std::atomic<Clock::rep>* progress_at;
};

void read_streams(Streams streams, ChildOutput& taken) noexcept {
    const auto [pid, output_pipe, error_pipe, pidfd, output_limit, over_limit, progress_at] =
        streams;
    char buffer[read_chunk];
    auto take = [&](std::size_t stream, std::size_t size) {
        note_progress(*progress_at);
        const std::string_view bytes(buffer, size);
        if (stream == 0) {
            const bool was_over = taken.output_dropped > 0;
            keep_output(taken, output_limit, bytes);
            // The child is not reaped before this thread ends, so its group id is still its own.
            if (!was_over && taken.output_dropped > 0 && over_limit == OverLimit::ends_child)
                ::kill(-pid, SIGKILL);
        } else {
            keep_error_tail(taken.error_tail, bytes);
        }
    };
    pollfd fds[3] = {{output_pipe, POLLIN, 0}, {error_pipe, POLLIN, 0}, {pidfd, POLLIN, 0}};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (poll_until(fds, std::nullopt) < 0) return;
        for (std::size_t stream = 0; stream < 2; ++stream) {
            if (fds[stream].fd < 0 || fds[stream].revents == 0) continue;
            const ssize_t n = ::read(fds[stream].fd, buffer, sizeof buffer);
            if (n > 0) {
                take(stream, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[stream].fd = -1;
            }
        }
        if (fds[2].revents == 0) continue;
        for (std::size_t stream = 0; stream < 2; ++stream) {
            int pending = 0;
            if (fds[stream].fd < 0 || ioctl(fds[stream].fd, FIONREAD, &pending) != 0) continue;
            while (pending > 0) {
                const std::size_t size = std::min(sizeof buffer, static_cast<std::size_t>(pending));
                const ssize_t n = ::read(fds[stream].fd, buffer, size);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                take(stream, static_cast<std::size_t>(n));
                pending -= static_cast<int>(n);
            }
        }
        return;
    }
}

// The children started and not yet reaped, each the leader of its own group, so that
// end_child_processes can reach them all. A child leaves the list while it is a zombie, before it
// is reaped, so its id can't have been given to another process when the list names it.
struct RunningChildren {
    std::mutex lock;
    std::vector<pid_t> pids;
    bool ended = false;  // end_child_processes was called: no child may start
};

// Never destroyed: children are also reaped from other statics' destructors at exit (the shared
// browser's session), which may run after this list's would.
RunningChildren& running_children() {
    static auto* running = new RunningChildren;
    return *running;
}

// False when children may no longer run; the caller then ends this one.
bool note_running_child(pid_t pid) {
    RunningChildren& running = running_children();
    const std::lock_guard hold(running.lock);
    if (running.ended) return false;
    running.pids.push_back(pid);
    return true;
}

void forget_running_child(pid_t pid) {
    RunningChildren& running = running_children();
    const std::lock_guard hold(running.lock);
    std::erase(running.pids, pid);
}

std::expected<PipeEnds, std::string> pipe_for(const std::string& name) {
    std::expected<PipeEnds, int> ends = open_pipe();
    if (!ends) return std::unexpected(start_error(name, errno_text(ends.error())));
    return std::move(*ends);
}

// Linux keeps a niceness per thread, and a child starts with its starting thread's. A background
// child is started from a thread of its own that first makes itself nicer, so the caller's own
// niceness stays as it was: an unprivileged process could never take it back.
std::expected<pid_t, int> spawn_with(const SpawnPlan& plan, ChildPriority priority,
                                     const char* program, char* const argv[], char* const envp[]) {
    if (priority == ChildPriority::normal) return plan.spawn(program, argv, envp);
    std::expected<pid_t, int> pid = std::unexpected(0);
    try {
        std::thread([&] {
            // Failing to lower it only leaves the child at our priority.
            errno = 0;
            const int current = getpriority(PRIO_PROCESS, 0);
            if (errno == 0) setpriority(PRIO_PROCESS, 0, current + background_niceness);
            // A privileged child could take the niceness back (a browser run as root raises its
            // own threads above ours). The bounding set belongs to this thread and passes to
            // what it starts; without the privilege to drop it, the child has none to lose.
            (void)prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0);
            pid = plan.spawn(program, argv, envp);
        }).join();
    } catch (const std::system_error& error) {
        return std::unexpected(error.code().value());
    }
    return pid;
}

}  // namespace

ChildProcess::ChildProcess(std::unique_ptr<State> state) : state_(std::move(state)) {}
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        ChildProcess old(std::move(*this));
        state_ = std::move(other.state_);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    if (!state_ || state_->end) return;
    ::kill(-state_->pid, SIGKILL);
    reap();
}

std::expected<ChildProcess, std::string> ChildProcess::start(const ChildRequest& request) {
    fs::path program = TAV_TRY(program_for(request.args, request.name));
    const std::string& name = request.name.empty() ? request.args[0] : request.name;
    // The child changes folder before exec: a relative program path must still mean this file.
    if (request.working_dir && program.is_relative()) program = fs::absolute(program);

    auto state = std::make_unique<State>();
    state->name = name;
    state->output_limit = request.output_limit;
    state->over_limit = request.over_limit;
    PipeEnds output;
    if (request.output == ChildStdout::kept) output = TAV_TRY(pipe_for(name));
    PipeEnds errors;
    if (request.errors != ChildErrors::merged) errors = TAV_TRY(pipe_for(name));
    if (request.errors == ChildErrors::tail) {
        state->taken.error_tail.reserve(child_error_tail_limit);
    }
    PipeEnds input;
    if (request.input == ChildInput::pipe) {
        input = TAV_TRY(pipe_for(name));
        // Ours only: the child's end stays blocking.
        if (fcntl(input.write.get(), F_SETFL, O_NONBLOCK) != 0) {
            return std::unexpected(start_error(name, errno_text(errno)));
        }
        fcntl(input.write.get(), F_SETPIPE_SZ, input_pipe_size);
    }

    // A descriptor we lack stands for /dev/null; merged stderr follows stdout.
    int out = output.write ? output.write.get() : -1;
    if (request.output == ChildStdout::to_fd) out = request.output_fd;
    const SpawnPlan plan({.in = input.read ? input.read.get() : -1,
                          .out = out,
                          .err = errors.write ? errors.write.get() : out,
                          .handed = request.handed},
                         request.working_dir, ChildGroup::own_group);
    const std::vector<std::string> environment =
        child_environment(request.extra_env, request.removed_env);
    const std::vector<char*> argv = c_strings(request.args);
    const std::vector<char*> envp = c_strings(environment);
    const std::expected<pid_t, int> pid =
        spawn_with(plan, request.priority, program.c_str(), argv.data(), envp.data());
    if (!pid) return std::unexpected(start_error(name, errno_text(pid.error())));

    // From here the child is ours to end and reap, which the destructor does on any failure.
    state->pid = *pid;
    state->input = std::move(input.write);
    state->output_pipe = std::move(output.read);
    if (request.errors == ChildErrors::handed) {
        state->handed_errors = std::move(errors.read);
    } else {
        state->error_pipe = std::move(errors.read);
    }
    ChildProcess child(std::move(state));
    State& started = *child.state_;
    if (!note_running_child(started.pid)) {
        return std::unexpected(start_error(name, "the program is stopping"));
    }
    note_progress(started.progress_at);
    // The system call itself: glibc 2.36 declares pidfd_open without C linkage for C++. The
    // descriptor is close-on-exec.
    started.pidfd.reset(static_cast<int>(syscall(SYS_pidfd_open, started.pid, 0)));
    if (!started.pidfd) return std::unexpected(start_error(name, errno_text(errno)));
    if (!started.output_pipe && !started.error_pipe) return child;
    try {
        const Streams streams{started.pid,
                              started.output_pipe.get(),
                              started.error_pipe ? started.error_pipe.get() : -1,
                              started.pidfd.get(),
                              started.output_limit,
                              started.over_limit,
                              &started.progress_at};
        started.reader = std::thread(read_streams, streams, std::ref(started.taken));
    } catch (const std::system_error& error) {
        return std::unexpected(start_error(name, errno_text(error.code().value())));
    }
    return child;
}

pid_t ChildProcess::pid() const {
    return state_->pid;
}

std::expected<void, std::string> ChildProcess::write_input(std::span<const std::byte> bytes,
                                                           const ChildDeadline& deadline) {
    return feed_input(bytes, deadline, false);
}

std::expected<void, std::string> ChildProcess::lend_input(std::span<const std::byte> bytes,
                                                          const ChildDeadline& deadline) {
    return feed_input(bytes, deadline, true);
}

std::expected<void, std::string> ChildProcess::feed_input(std::span<const std::byte> bytes,
                                                          const ChildDeadline& deadline,
                                                          bool lend) {
    State& state = *state_;
    auto fail = [&state](std::string_view reason) {
        return std::unexpected(fmt::format("Couldn't write to {}: {}.", state.name, reason));
    };
    if (!state.input) return fail("its input is closed");
    const SigpipeBlocked blocked;
    while (!bytes.empty()) {
        ssize_t n;
        if (lend) {
            iovec piece{const_cast<std::byte*>(bytes.data()), bytes.size()};
            n = ::vmsplice(state.input.get(), &piece, 1, SPLICE_F_NONBLOCK);
        } else {
            n = ::write(state.input.get(), bytes.data(), bytes.size());
        }
        if (n >= 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(n));
            state.input_sent += static_cast<std::uint64_t>(n);
            note_progress(state.progress_at);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EPIPE) return fail("it stopped reading its input");
        if (errno != EAGAIN) return fail(errno_text(errno));
        pollfd fds[2] = {{state.input.get(), POLLOUT, 0}, {state.pidfd.get(), POLLIN, 0}};
        const int ready = poll_child(fds, deadline, state.progress_at);
        if (ready < 0) return fail(errno_text(errno));
        if (ready == 0) return fail("its time ran out");
        // A descendant may still hold the input open; the child's exit ends the writing.
        if (fds[0].revents == 0) return fail("it ended before it read all its input");
    }
    return {};
}

std::uint64_t ChildProcess::input_read() const {
    const State& state = *state_;
    int waiting = 0;
    if (!state.input || ioctl(state.input.get(), FIONREAD, &waiting) != 0) return 0;
    return state.input_sent - static_cast<std::uint64_t>(waiting);
}

void ChildProcess::close_input() {
    state_->input.reset();
}

ChildProcess::Clock::time_point ChildProcess::last_progress() const {
    return progress_time(state_->progress_at);
}

std::expected<ChildExit, std::string> ChildProcess::reap() {
    State& state = *state_;
    state.input.reset();
    // Waits for the exit without reaping, so that the id stays the child's until it is off the
    // list of running children.
    siginfo_t exited{};
    while (waitid(P_PID, static_cast<id_t>(state.pid), &exited, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {
    }
    forget_running_child(state.pid);
    int status = 0;
    rusage usage{};
    pid_t done;
    while ((done = wait4(state.pid, &status, 0, &usage)) < 0 && errno == EINTR) {
    }
    const int error = errno;
    // The child is gone (reaped here or elsewhere), so the reading thread ends soon.
    if (state.reader.joinable()) state.reader.join();
    state.output_pipe.reset();
    state.error_pipe.reset();
    state.pidfd.reset();
    if (done == state.pid) {
        state.end = exit_of(status, usage);
    } else {
        state.end = std::unexpected(
            fmt::format("Couldn't learn how {} ended: {}.", state.name, errno_text(error)));
    }
    return *state.end;
}

std::expected<ChildExit, std::string> ChildProcess::wait() {
    if (state_->end) return *state_->end;
    return reap();
}

std::expected<std::optional<ChildExit>, std::string> ChildProcess::wait_until(
    const ChildDeadline& deadline) {
    if (!state_->end) {
        pollfd exited = {state_->pidfd.get(), POLLIN, 0};
        const int ready = poll_child(std::span(&exited, 1), deadline, state_->progress_at);
        if (ready == 0) return std::nullopt;
        if (ready < 0) {
            return std::unexpected(
                fmt::format("Couldn't wait for {}: {}.", state_->name, errno_text(errno)));
        }
    }
    return TAV_TRY(wait());
}

std::expected<ChildExit, std::string> ChildProcess::terminate(std::chrono::milliseconds grace) {
    if (state_->end) return *state_->end;
    ::kill(-state_->pid, SIGTERM);
    pollfd exited = {state_->pidfd.get(), POLLIN, 0};
    poll_until(std::span(&exited, 1), Clock::now() + grace);
    return kill();
}

std::expected<ChildExit, std::string> ChildProcess::kill() {
    if (state_->end) return *state_->end;
    // The child is not reaped yet, so its group id still names its own group.
    ::kill(-state_->pid, SIGKILL);
    return reap();
}

ChildOutput ChildProcess::take_output() {
    if (!state_->end) return {};
    return std::exchange(state_->taken, {});
}

UniqueFd ChildProcess::take_error_pipe() {
    return std::move(state_->handed_errors);
}

void end_child_processes() {
    RunningChildren& running = running_children();
    const std::lock_guard hold(running.lock);
    running.ended = true;
    for (const pid_t pid : running.pids)
        ::kill(-pid, SIGKILL);
}

}  // namespace tav
