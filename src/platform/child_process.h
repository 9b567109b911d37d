#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/descriptors.h"

namespace tav {

// A program running beside this one, fed through its standard input while its output is taken in
// the background: it never blocks on a full output pipe while we write to it.
//
// It starts from an argument vector (never through a shell) in a process group of its own, with
// every descriptor but its standard streams (and those handed to it at 3 and up) closed. A thread
// reads stdout and stderr (those of them that are kept) until the child exits; then it takes only
// what is already in the pipes, so a grandchild that still holds them never delays the end. The
// child is always reaped: destroying the object early kills the group (SIGKILL), reaps the child
// and joins the thread.
//
// One thread uses an object at a time. Writes never raise SIGPIPE in this process: a child that
// stopped reading makes them fail.

inline constexpr std::size_t child_output_limit = std::size_t{64} << 20;      // 64 MiB kept
inline constexpr std::size_t child_error_tail_limit = std::size_t{64} << 10;  // 64 KiB kept

enum class ChildInput {
    none,  // /dev/null
    pipe,  // write_input, then close_input
};

enum class ChildStdout {
    kept,       // read by the object's thread, up to output_limit
    discarded,  // /dev/null
    to_fd,      // request.output_fd, a descriptor of ours (a log open for appending)
};

enum class ChildErrors {
    tail,    // stderr apart; its last child_error_tail_limit bytes are kept
    merged,  // stderr into the stdout stream, in the order the two arrived (or /dev/null with it)
    handed,  // stderr a pipe whose reading end the caller takes (take_error_pipe) and reads itself
};

enum class ChildPriority {
    normal,      // the starting thread's
    background,  // nicer than that (background_niceness), so that it yields to this program's
                 // own threads and to what the user is doing
};

// How much nicer a background child runs than the thread that starts it.
inline constexpr int background_niceness = 10;

enum class OverLimit {
    counted,     // stdout past the limit is counted and dropped; the child runs on
    ends_child,  // the first byte past the limit kills the child's group (an endless answer)
};

struct ChildRequest {
    std::vector<std::string> args = {};  // args[0] names the program (see find_program)
    ChildInput input = ChildInput::none;
    ChildStdout output = ChildStdout::kept;
    ChildErrors errors = ChildErrors::tail;
    std::size_t output_limit = child_output_limit;  // stdout bytes kept
    OverLimit over_limit = OverLimit::counted;
    std::optional<std::filesystem::path> working_dir = {};
    std::vector<std::pair<std::string, std::string>> extra_env = {};  // set over inherited ones
    std::vector<std::string> removed_env = {};  // inherited variables the child doesn't get
    int output_fd = -1;                         // under ChildStdout::to_fd; stays ours
    // Descriptors of ours that the child gets as its descriptors 3, 4, ... in this order, for a
    // program that talks over more than its standard streams (a browser's DevTools pipes). They
    // stay ours: the caller closes its copies once the child has started, so that the child
    // alone holds them. Every other descriptor stays closed in the child.
    std::vector<int> handed = {};
    std::string name = {};  // what failure sentences call the program; args[0] when empty
    ChildPriority priority = ChildPriority::normal;  // every process it starts inherits it
};

struct ChildExit {
    int exit_code = -1;  // -1 when a signal ended the child
    int signal = 0;
    std::size_t peak_memory = 0;  // the most resident memory it held at once, in bytes
};

using ChildClock = std::chrono::steady_clock;

// When a write or a wait gives up on the child: at a fixed time, or once the child has shown no
// progress for `idle`: taken none of its input, and written nothing to the stdout or stderr this
// object reads. With both, the first to come; with neither, never.
struct ChildDeadline {
    std::optional<ChildClock::time_point> at = {};
    std::optional<ChildClock::duration> idle = {};
};

struct ChildOutput {
    std::string output;              // stdout (with stderr when merged), up to the limit
    std::size_t output_dropped = 0;  // stdout bytes past the limit, not kept
    std::string error_tail;          // stderr's end; it never starts inside a UTF-8 character
};

class ChildProcess {
  public:
    using Clock = ChildClock;

    static std::expected<ChildProcess, std::string> start(const ChildRequest& request);

    ChildProcess(ChildProcess&&) noexcept;
    ChildProcess& operator=(ChildProcess&&) noexcept;
    ~ChildProcess();

    pid_t pid() const;

    // Writes every byte to the child's stdin straight from `bytes` (nothing is copied), waiting
    // while the pipe is full. Fails when the child stopped reading (EPIPE), when it has ended while
    // a descendant still holds its input, when the input is closed, or when the deadline passes.
    std::expected<void, std::string> write_input(std::span<const std::byte> bytes,
                                                 const ChildDeadline& deadline = {});
    // The same without copying the bytes (vmsplice): the pipe refers to this memory until the
    // child reads it, so it must stay allocated and unchanged until `input_read` has passed its
    // end, or else until the child is gone (a wait, terminate or kill has given its exit).
    std::expected<void, std::string> lend_input(std::span<const std::byte> bytes,
                                                const ChildDeadline& deadline = {});
    // How many of the bytes written and lent so far the child has taken from its input; 0 once
    // the input is closed, as then nothing more can be known.
    std::uint64_t input_read() const;
    // The child then reads the end of its input.
    void close_input();

    // When the child last showed progress: the start, the last input it took, or the last bytes
    // read from its stdout or stderr.
    Clock::time_point last_progress() const;

    // Waits for the child to exit and reaps it, then for the reading thread to take what is in
    // the pipes. Fails only when the child was reaped elsewhere.
    std::expected<ChildExit, std::string> wait();
    // The same, but gives nullopt when the deadline passes first; the child then runs on.
    std::expected<std::optional<ChildExit>, std::string> wait_until(const ChildDeadline& deadline);
    // SIGTERM to the process group, up to `grace` for the child to exit, then SIGKILL to whatever
    // is left of the group; the child is reaped.
    std::expected<ChildExit, std::string> terminate(std::chrono::milliseconds grace);
    // SIGKILL to the process group; the child is reaped.
    std::expected<ChildExit, std::string> kill();

    // Everything read, once a wait, terminate or kill has given the exit; empty before that and
    // after it was taken.
    ChildOutput take_output();

    // The reading end of the stderr pipe under ChildErrors::handed, once (empty after that and in
    // the other modes). It is close-on-exec and blocking; it reaches its end when the child and
    // every descendant holding stderr are gone.
    UniqueFd take_error_pipe();

  private:
    struct State;
    explicit ChildProcess(std::unique_ptr<State> state);
    std::expected<void, std::string> feed_input(std::span<const std::byte> bytes,
                                                const ChildDeadline& deadline, bool lend);
    std::expected<ChildExit, std::string> reap();

    std::unique_ptr<State> state_;
};

// For a program that is stopping: kills the process group of every child running now (SIGKILL)
// and refuses every later start ("Couldn't start NAME: the program is stopping."), so that
// whatever waits on a child returns at once. There is no way back. Safe from any thread.
void end_child_processes();

}  // namespace tav
