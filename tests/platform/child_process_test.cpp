/*
 * Runs a helper program in various modes through ChildProcess and checks what a run leaves behind:
 * output, exit state, signals, descriptors and niceness. A typical test starts a child with
 * start_ok, feeds or watches it, ends it with wait, kill or terminate, and only then reads
 * take_output, which gives nothing while the child still runs. Many bodies run inside within with
 * a time bound, since mistakes in pipe handling tend to show as a hang. Signal actions,
 * environment variables and low descriptors belong to the whole test process, so tests that change
 * them put them back.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "platform/process.h"
#include "tests/platform/build_tree.h"
#include "tests/platform/process_groups.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav::child_process_test {
namespace {

using namespace std::chrono_literals;
using test::within;
using Clock = std::chrono::steady_clock;

// Also the name the child goes by in error messages when a request sets no name, so the expected
// texts are built from it.
const char* const child = TAV_TEST_CHILD;

// Folds bytes into a running 64-bit FNV-1a hash. Feeding pieces one after another gives the same
// value as hashing them joined, and an empty span leaves the hash as it was. The result depends on
// byte order, so swapped or repeated chunks show.
std::uint64_t fnv1a(std::uint64_t hash, std::span<const std::byte> bytes) {
    for (const std::byte b : bytes)
        hash = (hash ^ static_cast<std::uint64_t>(b)) * 1099511628211u;
    return hash;
}

// SIGPIPE is neither left pending nor ignored for the whole program.
void expect_sigpipe_untouched() {
    // A SIGPIPE that was blocked while writing and never consumed would still be pending here, and
    // would strike once unblocked.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    struct sigaction action {};
    // With a null new action this only reads the current one.
    sigaction(SIGPIPE, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
}

// Whether the process has a handler for SIGTERM or ignores it yet, as /proc tells.
bool sigterm_set_up(pid_t pid) {
    std::istringstream status(test::read_file(fmt::format("/proc/{}/status", pid)));
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("SigCgt:") && !line.starts_with("SigIgn:")) continue;
        // Both labels are seven characters long, so what remains is a tab, which stoull skips, and
        // the mask in hex.
        const std::uint64_t mask = std::stoull(line.substr(7), nullptr, 16);
        // Signal n is bit n - 1: SIGTERM is 15, so a mask of 4000 (hex) has it set.
        if ((mask >> (SIGTERM - 1)) & 1) return true;
    }
    return false;
}

// Without this wait a SIGTERM could arrive while the child still has the default action and end it
// before the behaviour under test begins. After ten seconds it returns without a word, and the
// caller's own expectations decide.
void wait_for_sigterm_set_up(pid_t pid) {
    const auto give_up = Clock::now() + 10s;
    while (!sigterm_set_up(pid) && Clock::now() < give_up)
        std::this_thread::sleep_for(5ms);
}

// Turns a failed start into an exception, which ends the test with the start's own message. That
// also works in lambdas and helpers that return a value, where ASSERT macros can't be used.
ChildProcess start_ok(const ChildRequest& request) {
    auto started = ChildProcess::start(request);
    if (!started) throw std::runtime_error(started.error());
    // The process sits inside a local std::expected, so it has to be moved out explicitly.
    return std::move(*started);
}

// The child fills its stderr before it reads, with far more than a pipe normally holds. If
// write_input did not take in stderr while writing, the child would block on stderr and we on its
// stdin, for good.
TEST(ChildProcess, FeedsHundredsOfMegabytesWhileStderrFloods) {
    within(60s, [] {
        // About 10 MiB to stderr before the child reads anything.
        const std::string unit = "ünïcödé €€€ line\n";
        // The unit is 27 bytes in UTF-8, so this is 388361 repeats, or 10485747 bytes: 13 short of
        // 10 MiB.
        const std::size_t repeats = (10 << 20) / unit.size();
        ChildProcess process =
            start_ok({.args = {child, "sum-input", std::to_string(repeats), unit},
                      .input = ChildInput::pipe});
        // 250 chunks of 1 MiB, each from another offset of one buffer, so that order shows.
        constexpr std::size_t chunk = 1 << 20;
        constexpr std::size_t chunks = 250;
        // One spare byte per chunk: the last piece starts at offset 249 and still ends inside the
        // buffer.
        std::vector<std::byte> source(chunk + chunks);
        // i * 7 alone would repeat after 256 bytes. The i / 251 term shifts the pattern: byte 0 is
        // 0, while byte 256 is 1.
        for (std::size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<std::byte>((i * 7 + i / 251) & 0xff);
        // The standard FNV-1a starting value. The child's printed sum can only match if it begins
        // from the same one.
        std::uint64_t hash = 14695981039346656037u;
        for (std::size_t i = 0; i < chunks; ++i) {
            const std::span<const std::byte> piece = std::span(source).subspan(i, chunk);
            const auto written = process.write_input(piece);
            ASSERT_TRUE(written.has_value()) << written.error();
            hash = fnv1a(hash, piece);
        }
        // Has to come before wait: a child that reads to the end of its input doesn't finish while
        // our end is open.
        process.close_input();
        const auto exit = process.wait();
        ASSERT_TRUE(exit.has_value()) << exit.error();
        EXPECT_EQ(exit->exit_code, 0);

        const ChildOutput output = process.take_output();
        // The first number is the byte count, 250 * 1048576 = 262144000, so lost input shows even
        // apart from the hash.
        EXPECT_EQ(output.output, fmt::format("{} {}\n", chunk * chunks, hash));
        EXPECT_EQ(output.output_dropped, 0u);
        std::string spilled;
        for (std::size_t i = 0; i < repeats; ++i)
            spilled += unit;
        // Relies on the flood being longer than the limit; otherwise the subtraction would wrap
        // around and substr would throw.
        std::string tail = spilled.substr(spilled.size() - child_error_tail_limit);
        // Bytes of the form 10xxxxxx continue a UTF-8 character. A cut after the first byte of a
        // three-byte euro sign leaves two of them at the front, and both go, so the tail starts at
        // a whole character.
        while ((static_cast<unsigned char>(tail.front()) & 0xc0) == 0x80)
            tail.erase(0, 1);
        // If the cut happened to fall between characters, the trimming would go untested. This
        // fails when a changed limit or unit brings that about.
        ASSERT_LT(tail.size(), child_error_tail_limit) << "the cut should split a character";
        // The sizes are compared on their own because the next check, a plain bool, doesn't print
        // the two long texts.
        EXPECT_EQ(output.error_tail.size(), tail.size());
        EXPECT_TRUE(output.error_tail == tail);
    });
}

// Lent input is read from this process's memory: a buffer is scribbled over as soon as
// `input_read` says the child has taken it, and the child still sums the bytes as they were.
TEST(ChildProcess, LentInputStaysOursUntilTheChildHasReadIt) {
    within(60s, [] {
        ChildProcess process =
            start_ok({.args = {child, "sum-input", "0", ""}, .input = ChildInput::pipe});
        constexpr std::size_t chunk = 300 << 10;
        constexpr std::size_t chunks = 60;
        // Each lent buffer with the stream offset at which it ends. Moving a vector in keeps its
        // heap block, and a deque doesn't relocate its other elements at the ends, so the address
        // that was lent stays valid.
        std::deque<std::pair<std::vector<std::byte>, std::uint64_t>> lent;
        std::uint64_t sent = 0;
        std::uint64_t hash = 14695981039346656037u;
        std::size_t scribbled = 0;
        for (std::size_t i = 0; i < chunks; ++i) {
            std::vector<std::byte> piece(chunk);
            for (std::size_t j = 0; j < chunk; ++j)
                piece[j] = static_cast<std::byte>((i * 13 + j * 7 + j / 509) & 0xff);
            // Hashed before lending, while the bytes are certain to be the original ones.
            hash = fnv1a(hash, piece);
            const auto written = process.lend_input(piece);
            ASSERT_TRUE(written.has_value()) << written.error();
            sent += chunk;
            lent.emplace_back(std::move(piece), sent);
            // Offsets grow towards the back, so checking the front is enough. Pieces are 307200
            // bytes: once input_read reports 614400, the first two are released, and the third,
            // ending at 921600, stays.
            while (!lent.empty() && lent.front().second <= process.input_read()) {
                // Overwriting before freeing makes a count that runs ahead of the child visible:
                // it would sum 0xee bytes and its hash would differ.
                std::ranges::fill(lent.front().first, std::byte{0xee});
                lent.pop_front();
                ++scribbled;
            }
            EXPECT_LE(process.input_read(), sent);
        }
        // If no buffer had been released during the loop, the matching hash below would prove
        // nothing about input_read.
        EXPECT_GT(scribbled, 0u);
        // Pieces still in the deque may not have been read yet. They stay alive until the lambda
        // ends, which is after wait on the normal path.
        process.close_input();
        // The count is gone once the input is closed, so it must be read before that.
        EXPECT_EQ(process.input_read(), 0u);
        const auto exit = process.wait();
        ASSERT_TRUE(exit.has_value()) << exit.error();
        EXPECT_EQ(process.take_output().output, fmt::format("{} {}\n", chunk * chunks, hash));
    });
}

TEST(ChildProcess, WritingToAChildThatDoesNotReadFailsCleanly) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string reason;  // empty: either of the two a race may give
        // What kill reports afterwards. An exit_code of -1 goes with a child ended by a signal.
        ChildExit exit;
    };
    const std::string prefix = fmt::format("Couldn't write to {}: ", child);
    // Three ways for the reading end to fail. In the last one the grandchild keeps the pipe open,
    // so the kernel reports no broken pipe, and the write can only fail because the child's own
    // end is noticed.
    const Case cases[] = {
        {"it closed its input",
         {child, "close-input"},
         "it stopped reading its input.",
         {.exit_code = -1, .signal = SIGKILL}},
        {"it exited at once", {child, "exit", "0"}, "", {.exit_code = 0}},
        {"it exited while a grandchild holds its input",
         {child, "leave-grandchild", "30"},
         "it ended before it read all its input.",
         {.exit_code = 0}},
    };
    // 8 MiB, so that the write can't succeed merely by filling the pipe's buffer.
    const std::vector<std::byte> input(8 << 20, std::byte{'a'});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        within(30s, [&] {
            ChildProcess process = start_ok({.args = c.args, .input = ChildInput::pipe});
            const auto written = process.write_input(input);
            ASSERT_FALSE(written.has_value());
            // The child may close its input by exiting before or after its end is noticed, so
            // either message is right.
            if (c.reason.empty()) {
                EXPECT_TRUE(written.error() == prefix + "it stopped reading its input." ||
                            written.error() == prefix + "it ended before it read all its input.")
                    << written.error();
            } else {
                EXPECT_EQ(written.error(), prefix + c.reason);
            }
            // Checked right after the failed write, since writing to a pipe without a reader is
            // what raises SIGPIPE.
            expect_sigpipe_untouched();
            // The kill also ends a grandchild left in the group.
            const auto exit = process.kill();
            ASSERT_TRUE(exit.has_value()) << exit.error();
            // A child that had already exited keeps its own exit code of 0, although kill was
            // called on it. Only the one still running shows SIGKILL.
            EXPECT_EQ(exit->exit_code, c.exit.exit_code);
            EXPECT_EQ(exit->signal, c.exit.signal);
        });
    }
}

// Leaving the scope by an exception runs the ChildProcess destructor, with no wait or kill called
// by the test. That must end the child and also collect it.
TEST(ChildProcess, IsEndedAndReapedWhenDroppedEarly) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"a child waiting for input", {child, "wait-for-term"}},
        {"a child and grandchild holding the pipes", {child, "grandchild"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        within(30s, [&] {
            // Kept outside the block so that the process can still be looked up once its owner is
            // gone.
            pid_t pid = 0;
            EXPECT_THROW(
                {
                    ChildProcess process = start_ok({.args = c.args, .input = ChildInput::pipe});
                    pid = process.pid();
                    throw std::runtime_error("a failure midway");
                },
                std::runtime_error);
            ASSERT_GT(pid, 0);
            // With WNOHANG a running child would give 0 and an unreaped one its pid. Only a child
            // already collected gives -1 with ECHILD.
            EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
            EXPECT_EQ(errno, ECHILD);
            EXPECT_FALSE(process_alive(pid));
        });
    }
}

TEST(ChildProcess, TerminateAsksFirstThenKills) {
    struct Case {
        const char* mode;
        // Generous for the child that obeys, short for the one that must be killed, so the two
        // outcomes are told apart by time as well.
        std::chrono::milliseconds grace;
        ChildExit exit;
        std::string output_end;
    };
    const Case cases[] = {
        {"wait-for-term", 20s, {.exit_code = 0}, "terminated\n"},
        {"ignore-term", 300ms, {.exit_code = -1, .signal = SIGKILL}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        within(60s, [&] {
            ChildProcess process = start_ok({.args = {child, c.mode}});
            wait_for_sigterm_set_up(process.pid());
            const auto start = Clock::now();
            const auto exit = process.terminate(c.grace);
            const auto elapsed = Clock::now() - start;
            ASSERT_TRUE(exit.has_value()) << exit.error();
            EXPECT_EQ(exit->exit_code, c.exit.exit_code);
            EXPECT_EQ(exit->signal, c.exit.signal);
            if (c.exit.signal == SIGKILL) {
                // SIGKILL must not come before the grace is over.
                EXPECT_GE(elapsed, c.grace);
            } else {
                // Half the 20 s grace: terminate returns when the child ends and doesn't sit out
                // the rest.
                EXPECT_LT(elapsed, 10s);
            }
            // The handler ran: SIGTERM came first.
            EXPECT_TRUE(process.take_output().output.ends_with(c.output_end));
        });
    }
}

TEST(ChildProcess, WaitUntilLeavesARunningChildRunning) {
    within(30s, [] {
        ChildProcess process = start_ok({.args = {child, "wait-for-term"}});
        // Long enough for the child to have written its first line on a loaded machine.
        const auto exit = process.wait_until({.at = Clock::now() + 2s});
        // Two layers: the outer value is missing when waiting failed, the inner one when the
        // deadline passed with the child still running.
        ASSERT_TRUE(exit.has_value()) << exit.error();
        EXPECT_FALSE(exit->has_value());
        EXPECT_TRUE(process_alive(process.pid()));
        EXPECT_TRUE(process.take_output().output.empty()) << "nothing is given before the end";
        const auto killed = process.kill();
        ASSERT_TRUE(killed.has_value()) << killed.error();
        EXPECT_EQ(killed->signal, SIGKILL);
        // The earlier, empty take_output didn't use up anything: the line written before the
        // deadline is still delivered after the end.
        EXPECT_EQ(process.take_output().output, "started\n");
    });
}

// An idle deadline counts from the child's last progress: a silent child is given up on after it,
// one whose output keeps moving is waited for past it. Writes count the input it takes.
TEST(ChildProcess, AnIdleDeadlineCountsFromTheLastProgress) {
    // The ticking scripts run for about 8 * 0.1 = 0.8 s, longer than the 500 ms limit, but their
    // gaps are only about 100 ms. A limit on the whole run would cut them off, while one on
    // silence doesn't.
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool ends;
    } cases[] = {
        {"silent", {child, "wait-for-term"}, false},
        {"ticking on stderr",
         {"/bin/sh", "-c", "for i in 1 2 3 4 5 6 7 8; do echo tick >&2; sleep 0.1; done"},
         true},
        {"ticking on stdout",
         {"/bin/sh", "-c", "for i in 1 2 3 4 5 6 7 8; do echo tick; sleep 0.1; done"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        within(30s, [&] {
            ChildProcess process = start_ok({.args = c.args});
            const auto start = Clock::now();
            const auto exit = process.wait_until({.idle = 500ms});
            ASSERT_TRUE(exit.has_value()) << exit.error();
            EXPECT_EQ(exit->has_value(), c.ends);
            // Holds for both kinds: the silent child uses up the whole limit, and the ticking ones
            // need longer than that to finish.
            EXPECT_GE(Clock::now() - start, 500ms);
            // The ticks went on past the limit.
            if (c.ends) {
                // The eighth tick comes roughly 0.7 s after the first, so the recorded progress
                // must have moved with the output.
                EXPECT_GT(process.last_progress() - start, 500ms);
            }
            process.kill();
        });
    }
    within(30s, [] {
        ChildProcess process =
            start_ok({.args = {child, "wait-for-term"}, .input = ChildInput::pipe});
        // The child doesn't read, so the pipe fills, progress stops, and the idle time starts to
        // run with most of the 8 MiB unsent.
        const std::vector<std::byte> input(8 << 20, std::byte{'a'});
        const auto start = Clock::now();
        const auto written = process.write_input(input, {.idle = 300ms});
        ASSERT_FALSE(written.has_value());
        EXPECT_EQ(written.error(), fmt::format("Couldn't write to {}: its time ran out.", child));
        EXPECT_GE(Clock::now() - start, 300ms);
        process.kill();
    });
}

// The child writes 300000 bytes against a limit of 100000: the first 100000 are kept and 200000
// are only counted. Its exit code of 0 shows that the rest was still read from the pipe, so it
// neither blocked nor met a closed one.
TEST(ChildProcess, KeepsStdoutUpToItsLimit) {
    within(30s, [] {
        ChildProcess process =
            start_ok({.args = {child, "take-then-flood", "0", "300000"}, .output_limit = 100000});
        const auto exit = process.wait();
        ASSERT_TRUE(exit.has_value()) << exit.error();
        EXPECT_EQ(exit->exit_code, 0);
        const ChildOutput output = process.take_output();
        EXPECT_EQ(output.output, std::string(100000, 'x'));
        EXPECT_EQ(output.output_dropped, 200000u);
    });
}

// An ignored signal stays ignored across exec, unlike a handler, which is reset. Without care at
// the start, a child would inherit our SIG_IGN and carry on writing to closed pipes.
TEST(ChildProcess, GetsSigpipeAtItsDefaultWhenWeIgnoreIt) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    sigaction(SIGPIPE, &ignore, &before);
    auto started = ChildProcess::start({.args = {"cat", "/proc/self/status"}});
    // Restored before the first assertion, which could return early and leave SIGPIPE ignored for
    // later tests.
    sigaction(SIGPIPE, &before, nullptr);
    ASSERT_TRUE(started.has_value()) << started.error();
    ASSERT_TRUE(started->wait().has_value());
    std::istringstream status(started->take_output().output);
    bool seen = false;
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("SigIgn:")) continue;
        seen = true;
        // SIGPIPE is 13, so its bit is 12, or 1000 in hex.
        EXPECT_EQ((std::stoull(line.substr(7), nullptr, 16) >> (SIGPIPE - 1)) & 1, 0u) << line;
    }
    // Without this, output lacking the line would pass with nothing checked.
    EXPECT_TRUE(seen);
}

// A background child runs nicer than we do, and the thread that started it stays as it was.
TEST(ChildProcess, ABackgroundChildRunsNicerThanUs) {
    // getpriority can return -1 as a real niceness, so only errno, cleared beforehand, tells a
    // failure.
    errno = 0;
    const int ours = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    struct Case {
        ChildPriority priority;
        int niceness;
    };
    // 19 is the highest niceness Linux has, so the sum is capped: if we already run at 19, the
    // background child does too.
    const Case cases[] = {{ChildPriority::normal, ours},
                          {ChildPriority::background, std::min(ours + background_niceness, 19)}};
    for (const Case& c : cases) {
        // coreutils' nice without arguments prints its own niceness.
        const auto run = run_process({.args = {"nice"}, .priority = c.priority});
        ASSERT_TRUE(run.has_value()) << run.error();
        EXPECT_EQ(run->output, fmt::format("{}\n", c.niceness));
        EXPECT_EQ(getpriority(PRIO_PROCESS, 0), ours);
    }
}

// Even a privileged one can't run less nice than it was started: coreutils' nice asked to lower
// it by 15 leaves it as it was (with a warning before it) and prints it on its last line.
TEST(ChildProcess, ABackgroundChildCannotTakeItsNicenessBack) {
    errno = 0;
    const int ours = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    const auto run =
        run_process({.args = {"nice", "-n", "-15", "nice"}, .priority = ChildPriority::background});
    ASSERT_TRUE(run.has_value()) << run.error();
    const std::string niceness = fmt::format("{}\n", std::min(ours + background_niceness, 19));
    // The line break in front makes the whole last line count: with 10 expected, a last line of
    // 110 would end in the same digits but not match.
    EXPECT_TRUE(run->output == niceness || run->output.ends_with("\n" + niceness)) << run->output;
}

TEST(ChildProcess, CanHandStderrOverAndDiscardStdout) {
    within(30s, [] {
        ChildProcess process = start_ok({.args = {child, "wait-for-term"},
                                         .output = ChildStdout::discarded,
                                         .errors = ChildErrors::handed});
        UniqueFd errors = process.take_error_pipe();
        ASSERT_TRUE(errors);
        EXPECT_FALSE(process.take_error_pipe()) << "the pipe is handed over once";
        // Close-on-exec keeps the pipe out of children started later, which could otherwise hold
        // on to it.
        EXPECT_NE(fcntl(errors.get(), F_GETFD) & FD_CLOEXEC, 0);
        EXPECT_EQ(std::filesystem::read_symlink(fmt::format("/proc/{}/fd/1", process.pid())),
                  "/dev/null");
        std::string line;
        char c = 0;
        // One byte at a time, so nothing after the line break is swallowed and the later check
        // that the rest is empty means something. The length bound ends the loop if no line break
        // comes.
        while (line.size() < 100 && ::read(errors.get(), &c, 1) == 1 && c != '\n')
            line += c;
        EXPECT_EQ(line, "started on stderr");

        const auto exit = process.kill();
        ASSERT_TRUE(exit.has_value()) << exit.error();
        EXPECT_EQ(exit->signal, SIGKILL);
        // With the group gone the pipe ends, and nothing of stdout was kept.
        std::string rest;
        EXPECT_TRUE(read_all(errors.get(), rest));
        EXPECT_EQ(rest, "");
        EXPECT_EQ(process.take_output().output, "");
    });
}

TEST(ChildProcess, AppendsBothStreamsToAGivenDescriptorAndDropsRemovedVariables) {
    within(30s, [] {
        const test::TempDir temp;
        const std::filesystem::path log = temp.path() / "run.log";
        test::write_file(log, "earlier line\n");
        // Append mode belongs to the open file, which the child shares, so its writes and ours
        // each land at the current end.
        UniqueFd fd(::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
        ASSERT_TRUE(fd);
        const test::ScopedEnv gone("TAV_TEST_GONE", "inherited");
        const test::ScopedEnv gone_prefix("TAV_TEST_GONE_TOO", "kept: only exact names go");
        const test::ScopedEnv replaced("TAV_TEST_SET", "inherited");
        // TAV_TEST_SET is both removed and set, and the set value wins. The shell's ${NAME-unset}
        // prints "unset" only for a variable that doesn't exist, not for an empty one. The last
        // command shows that a child without requested input reads from /dev/null.
        ChildProcess process =
            start_ok({.args = {"/bin/sh", "-c",
                               "echo out; echo err >&2; echo \"gone=${TAV_TEST_GONE-unset}\"; "
                               "echo \"too=$TAV_TEST_GONE_TOO set=$TAV_TEST_SET\"; "
                               "readlink /proc/self/fd/0"},
                      .output = ChildStdout::to_fd,
                      .errors = ChildErrors::merged,
                      .extra_env = {{"TAV_TEST_SET", "ours"}},
                      .removed_env = {"TAV_TEST_GONE", "TAV_TEST_SET"},
                      .output_fd = fd.get()});
        const auto exit = process.wait();
        ASSERT_TRUE(exit.has_value()) << exit.error();
        EXPECT_EQ(exit->exit_code, 0);
        EXPECT_EQ(process.take_output().output, "");
        // The descriptor stays ours, and the child's lines land after what the file held.
        EXPECT_TRUE(write_all(fd.get(), "later line\n"));
        EXPECT_EQ(test::read_file(log),
                  "earlier line\nout\nerr\ngone=unset\n"
                  "too=kept: only exact names go set=ours\n/dev/null\nlater line\n");
    });
}

// The numbers on the lines of `text`.
std::set<int> listed_numbers(const std::string& text) {
    std::set<int> values;
    std::istringstream in(text);
    // Stops at the end or at the first word that isn't a number. Repeats and order are lost in the
    // set.
    for (int value; in >> value;)
        values.insert(value);
    return values;
}

// A relay child, handed `to_child` as its 3 and `from_child` as its 4 (ours closed once it
// runs), sends back what we write to it.
void expect_relayed(int to_child, int from_child, UniqueFd& ours_to_child,
                    UniqueFd& ours_from_child, std::vector<UniqueFd>& theirs) {
    ChildProcess relay = start_ok({.args = {child, "relay"}, .handed = {to_child, from_child}});
    // Must follow the start, which needs these open. Our copy of the child's writing end would
    // otherwise keep the pipe open, and read_all below would never see its end. The plain numbers
    // passed in are stale from here on.
    theirs.clear();
    EXPECT_TRUE(write_all(ours_to_child.get(), "through the handed pipes"));
    // Gives the relay the end of its input, so that it can finish and close its side.
    ours_to_child.reset();
    std::string relayed;
    EXPECT_TRUE(read_all(ours_from_child.get(), relayed));
    EXPECT_EQ(relayed, "through the handed pipes");
    const auto exit = relay.wait();
    ASSERT_TRUE(exit.has_value()) << exit.error();
    EXPECT_EQ(exit->exit_code, 0);
}

TEST(ChildProcess, HandsDescriptorsAtThreeAndUpAndNoOthers) {
    within(30s, [] {
        std::expected<PipeEnds, int> to_child = open_pipe();
        std::expected<PipeEnds, int> from_child = open_pipe();
        ASSERT_TRUE(to_child && from_child);
        // The position decides the number in the child: the first entry becomes 3, the second 4.
        const std::vector<int> handed = {to_child->read.get(), from_child->write.get()};
        ChildProcess listing = start_ok({.args = {child, "fds"}, .handed = handed});
        ASSERT_TRUE(listing.wait().has_value());
        const std::string listed = listing.take_output().output;
        // Neither our own ends of the two pipes nor the child's original numbers may show up
        // besides these five.
        EXPECT_EQ(listed_numbers(listed), (std::set<int>{0, 1, 2, 3, 4})) << listed;
        // Ours keep their flag: no other child gets them.
        for (const int fd : handed)
            EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);

        std::vector<UniqueFd> theirs;
        // Moving a UniqueFd passes on ownership but keeps the number, so `handed` still names the
        // right descriptors.
        theirs.push_back(std::move(to_child->read));
        theirs.push_back(std::move(from_child->write));
        expect_relayed(handed[0], handed[1], to_child->write, from_child->read, theirs);
    });
}

// Whatever this process holds at a descriptor (ctest may hand it something) set aside while a
// test puts its own there, and put back afterwards.
class DescriptorAside {
  public:
    // A negative flags_ means nothing was open at that number, and then there is nothing to save
    // or put back.
    explicit DescriptorAside(int fd) : fd_(fd), flags_(fcntl(fd, F_GETFD)) {
        if (flags_ < 0) return;
        // The copy lands at 10 or above, clear of the low numbers the test wants, and isn't
        // inherited by children.
        saved_.reset(fcntl(fd, F_DUPFD_CLOEXEC, 10));
        close(fd);
    }
    ~DescriptorAside() {
        if (flags_ < 0) return;
        // dup3 closes whatever now sits at fd_. The copy doesn't carry over the close-on-exec
        // flag, so it is set again from the flags read at the start.
        dup3(saved_.get(), fd_, flags_ & FD_CLOEXEC ? O_CLOEXEC : 0);
    }
    // A copy would restore the same number a second time.
    DescriptorAside(const DescriptorAside&) = delete;
    DescriptorAside& operator=(const DescriptorAside&) = delete;

  private:
    int fd_;
    int flags_;
    UniqueFd saved_;
};

TEST(ChildProcess, HandedDescriptorsMayLieWhereTheChildsGo) {
    within(30s, [] {
        // Declared first and so destroyed last: the old descriptors return only after the test's
        // own have been closed.
        const DescriptorAside aside_3(3);
        const DescriptorAside aside_4(4);
        // 3 and 4 held meanwhile, so the pipes lie above them.
        UniqueFd hold_3(open("/dev/null", O_RDONLY | O_CLOEXEC));
        UniqueFd hold_4(open("/dev/null", O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(hold_3.get(), 3);
        ASSERT_EQ(hold_4.get(), 4);
        std::expected<PipeEnds, int> to_child = open_pipe();
        std::expected<PipeEnds, int> from_child = open_pipe();
        ASSERT_TRUE(to_child && from_child);
        // Crossed: our 4 becomes the child's 3 and our 3 its 4, so setting its 3 first would
        // overwrite the source of its 4.
        ASSERT_EQ(dup3(to_child->read.get(), 4, O_CLOEXEC), 4);
        ASSERT_EQ(dup3(from_child->write.get(), 3, O_CLOEXEC), 3);
        std::vector<UniqueFd> theirs;
        // release gives up ownership without closing, so each number passes to `theirs` and has a
        // single owner.
        theirs.emplace_back(hold_4.release());
        theirs.emplace_back(hold_3.release());
        // The originals must go as well: a leftover writing end would keep read_all in
        // expect_relayed from ever finishing.
        to_child->read.reset();
        from_child->write.reset();
        expect_relayed(4, 3, to_child->write, from_child->read, theirs);
    });
}

TEST(ChildProcess, FailuresCallTheProgramByItsGivenName) {
    test::TempDir tmp;
    const std::filesystem::path not_a_program = tmp.path() / "garbage";
    test::write_file(not_a_program, "no interpreter line, no executable format\n");
    // Makes it executable, so that exec gets as far as judging the format and doesn't stop at a
    // missing permission.
    std::filesystem::permissions(not_a_program, std::filesystem::perms::owner_all);
    struct Case {
        std::string program;
        std::string error;
    };
    const Case cases[] = {
        {"/nonexistent/tav-program", "Couldn't start the engine: it was not found."},
        {not_a_program.string(), "Couldn't start the engine: Exec format error."},
    };
    for (const Case& c : cases) {
        const auto started = ChildProcess::start({.args = {c.program}, .name = "the engine"});
        ASSERT_FALSE(started.has_value()) << c.program;
        EXPECT_EQ(started.error(), c.error);
    }
}

// A program that is stopping ends every child it runs, with what they started, and starts no more.
// That is for good, so it happens in a process of its own, which reports what it saw.
TEST(EndChildProcesses, KillsEveryRunningGroupAndRefusesNewChildren) {
    // The statement runs in a separate process and reports on stderr, which the pattern checks;
    // with SIGKILL as 9 it begins "signals 9 9". The first loop allows 5 s for the grandchild to
    // appear, so that the group really has two members before the end. The second allows 2 s for
    // the group to empty. The child reaped earlier makes sure that one already collected doesn't
    // get in the way. _Exit leaves without running destructors.
    EXPECT_EXIT(
        {
            ChildProcess reaped = start_ok({.args = {child, "exit", "0"}});
            (void)reaped.wait();
            ChildProcess waiting = start_ok({.args = {child, "wait-for-term"}});
            ChildProcess holding = start_ok({.args = {child, "grandchild"}});
            const pid_t group = holding.pid();
            for (int check = 0; check < 500 && test::running_members(group).size() < 2; ++check)
                std::this_thread::sleep_for(10ms);
            const std::size_t started = test::running_members(group).size();
            end_child_processes();
            const auto waited = waiting.wait();
            const auto held = holding.wait();
            for (int check = 0; check < 100 && !test::running_members(group).empty(); ++check)
                std::this_thread::sleep_for(20ms);
            const auto refused = ChildProcess::start({.args = {child, "exit", "0"}});
            fmt::print(stderr, "signals {} {}, group of {} now {}, {}\n",
                       waited ? waited->signal : 0, held ? held->signal : 0, started,
                       test::running_members(group).size(), refused ? "started" : refused.error());
            std::_Exit(0);
        },
        testing::ExitedWithCode(0),
        fmt::format("signals {0} {0}, group of 2 now 0, Couldn't start .*test_child: the program "
                    "is stopping\\.",
                    SIGKILL));
}

}  // namespace
}  // namespace tav::child_process_test
