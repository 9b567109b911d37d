#include "process/signal_stop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/child_process.h"
#include "platform/descriptors.h"

namespace tav {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::array<int, 2> stop_signals = {SIGINT, SIGTERM};
// What `finish` writes to wake the watcher; a handler writes its signal's number.
constexpr char finished_mark = 0;

// The pipe from the handlers to the watcher. It is made once and never closed, since a handler
// running on another thread as a watch ends may still write to it. Both ends are non-blocking: a
// handler must never wait, and the watcher waits in poll.
struct SignalPipe {
    UniqueFd read;
    UniqueFd write;
};

const SignalPipe* signal_pipe() {
    static const std::optional<SignalPipe> made = []() -> std::optional<SignalPipe> {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return std::nullopt;
        return SignalPipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
    }();
    return made ? &*made : nullptr;
}

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads it");
std::atomic<int> handler_fd{-1};

void on_stop_signal(int number) {
    const int saved_errno = errno;
    const char mark = static_cast<char>(number);
    // A full pipe already holds a signal for the watcher.
    (void)!write(handler_fd.load(), &mark, 1);
    errno = saved_errno;
}

// The next mark in the pipe, waiting until the deadline (without one, for as long as it takes);
// nullopt once the deadline has passed. A pipe that can't be read counts as finished.
std::optional<char> next_mark(int fd, std::optional<Clock::time_point> deadline) {
    for (;;) {
        char mark = finished_mark;
        const ssize_t n = read(fd, &mark, 1);
        if (n == 1) return mark;
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) return finished_mark;
        int wait_ms = -1;
        if (deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0) return std::nullopt;
            wait_ms = static_cast<int>(std::min<std::int64_t>(left.count(), 1 << 30));
        }
        pollfd readable{fd, POLLIN, 0};
        (void)poll(&readable, 1, wait_ms);
    }
}

// An action that fails costs only its own part: the stop goes on.
void run_action(const std::function<void()>& action) noexcept {
    if (!action) return;
    try {
        action();
    } catch (...) {
    }
}

}  // namespace

SignalStop::SignalStop(Actions actions, std::chrono::milliseconds grace)
    : actions_(std::move(actions)), grace_(grace) {
    const SignalPipe* pipe = signal_pipe();
    // Without a pipe the signals keep their default action.
    if (pipe == nullptr) return;
    // Marks a watch before this one left unread.
    char stale;
    while (read(pipe->read.get(), &stale, 1) == 1) {
    }
    watcher_ = std::thread(&SignalStop::watch, this);
    handler_fd.store(pipe->write.get());
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    // Calls the signal interrupts on other threads go on, so they work as before until the stop
    // reaches them.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < stop_signals.size(); ++i)
        sigaction(stop_signals[i], &action, &replaced_[i]);
    installed_ = true;
}

SignalStop::~SignalStop() {
    finish();
    if (!installed_) return;
    for (std::size_t i = 0; i < stop_signals.size(); ++i)
        sigaction(stop_signals[i], &replaced_[i], nullptr);
}

void SignalStop::finish() {
    if (!watcher_.joinable()) return;
    const char mark = finished_mark;
    (void)!write(signal_pipe()->write.get(), &mark, 1);
    watcher_.join();
}

void SignalStop::watch() {
    const int fd = signal_pipe()->read.get();
    const std::optional<char> first = next_mark(fd, std::nullopt);
    if (!first || *first == finished_mark) return;
    signal_.store(*first);
    run_action(actions_.stop);
    end_child_processes();

    const Clock::time_point deadline = Clock::now() + grace_;
    for (;;) {
        const std::optional<char> mark = next_mark(fd, deadline);
        if (!mark) break;
        if (*mark == finished_mark) return;
    }
    remove_open_temporaries();
    run_action(actions_.overdue);
    _exit(stopped_exit_code(*first));
}

int stopped_exit_code(int signal) {
    return 128 + signal;
}

}  // namespace tav
