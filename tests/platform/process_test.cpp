/*
 * Runs real child processes and checks what comes back from them: output, exit codes, signals,
 * timeouts, limits, inherited descriptors and the messages for failed starts. Many cases go
 * through run_ok, which reports a failed start as a test failure, and use the helper program at
 * TAV_TEST_CHILD, whose first argument picks its behaviour. Cases that might hang run inside a
 * time limit, and the end of a process that is not our direct concern is polled for against a
 * deadline.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/child_process.h"
#include "tests/platform/build_tree.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav::process_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ScopedEnv;
using test::TempDir;
using test::within;

const char* const child = TAV_TEST_CHILD;

// A failed start is recorded without ending the test, and the caller goes on with a default
// result, so its own checks may fail as well. The error is read only when the check fails, because
// a result with a value has none.
ProcessResult run_ok(const ProcessRequest& request) {
    auto result = run_process(request);
    EXPECT_TRUE(result.has_value()) << result.error();
    return result.value_or(ProcessResult{});
}

// Reads integers separated by white space and stops at the first word that is not one, so "12\nx
// 5" gives {12}. Repeats collapse, and empty text gives an empty set.
std::set<int> numbers(const std::string& lines) {
    std::set<int> values;
    std::istringstream in(lines);
    for (int value; in >> value;)
        values.insert(value);
    return values;
}

// Bytes of every value, so a lost, repeated or reordered block shows.
std::string varied_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    // Since 7 is odd, i * 7 runs through all 256 byte values, and i / 251 shifts the pattern so
    // that it doesn't line up with blocks of a power of two. Byte 0 is 0, byte 256 is 1 and byte
    // 65536 is 5 (65536 / 251 = 261, less 256), so swapped 64 KiB blocks don't look alike.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

TEST(FindProgram, TakesOnlyRegularExecutableFiles) {
    TempDir tmp;
    const fs::path bin = tmp.path() / "bin";
    fs::create_directories(bin / "folder");
    test::write_file(bin / "tool", "#!/bin/sh\n");
    test::write_file(bin / "data", "");
    // The execute bit is the only thing that sets tool apart from data. It matters for root too,
    // who may read any file but can't execute one without such a bit.
    fs::permissions(bin / "tool", fs::perms::owner_all);
    fs::permissions(bin / "data", fs::perms::owner_read | fs::perms::owner_write);
    // This file is executable and lies in the folder made current below, so the bare name "here"
    // would be found if an empty PATH entry counted. Only "./here" may reach it.
    test::write_file(tmp.path() / "here", "#!/bin/sh\n");
    fs::permissions(tmp.path() / "here", fs::perms::owner_all);

    // Empty entries would mean the current folder: they are skipped.
    ScopedEnv path("PATH", "::" + (tmp.path() / "nowhere").string() + ":" + bin.string() + ":");
    // The current folder belongs to the whole process, so it is put back before the temporary
    // folder goes away and other tests run. The loop uses EXPECT, not ASSERT, so a failed case
    // can't skip that.
    const fs::path old_dir = fs::current_path();
    fs::current_path(tmp.path());
    struct Case {
        std::string name;
        std::optional<fs::path> found;
    };
    // A name with a slash bypasses PATH and comes back as it was given, so "./here" stays
    // relative, but the file must still be executable. A folder doesn't count, though its execute
    // bits are set.
    const Case cases[] = {
        {"tool", bin / "tool"},
        {"data", std::nullopt},
        {"folder", std::nullopt},
        {"missing", std::nullopt},
        {"here", std::nullopt},
        {"", std::nullopt},
        {(bin / "tool").string(), bin / "tool"},
        {(bin / "data").string(), std::nullopt},
        {"./here", "./here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_program(c.name), c.found) << c.name;
    fs::current_path(old_dir);
}

TEST(RunProcess, CapturesStdoutAndStderrTogetherInArrivalOrder) {
    constexpr int rounds = 80;  // 5 MiB to stderr
    std::string expected;
    // Round 0 is "out 0\n" and then 65536 times 'a'; round 26 is back at 'a'. This must match byte
    // for byte what the helper's flood writes to its two streams.
    for (int i = 0; i < rounds; ++i) {
        expected += "out " + std::to_string(i) + "\n";
        expected += std::string(64 * 1024, static_cast<char>('a' + i % 26));
    }
    const ProcessResult result = run_ok({.args = {child, "flood", std::to_string(rounds)}});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output.size(), expected.size());
    // Compared as a bool so that a mismatch doesn't print megabytes; the size check above gives
    // the first hint.
    EXPECT_TRUE(result.output == expected);
}

TEST(RunProcess, FeedsStdin) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> input;
        std::string output;
    };
    // Far more than a pipe holds, so cat blocks on its output unless the parent reads while it
    // still writes. The extra 17 bytes make the last block a partial one.
    const std::string large = varied_bytes(6 * 1024 * 1024 + 17);
    // No input and empty input differ: the first connects the child to /dev/null, the second gives
    // it a stream that ends at once.
    const Case cases[] = {
        {"no input is /dev/null", {"readlink", "/proc/self/fd/0"}, std::nullopt, "/dev/null\n"},
        {"empty input ends at once", {"cat"}, "", ""},
        {"megabytes come back whole", {"cat"}, large, large},
        // Writing to a child that stopped reading must not raise SIGPIPE here.
        {"input nobody reads", {"true"}, large, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = run_ok({.args = c.args, .input = c.input, .timeout = 120s});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.output.size(), c.output.size());
        EXPECT_TRUE(result.output == c.output);
    }
}

TEST(RunProcess, ReportsExitCodesAndSignals) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::chrono::milliseconds> timeout;
        int exit_code;
        int signal;
    };
    // A child ended by a signal has exit code -1 and the signal's number; one that exits has
    // signal 0. The 255 case makes sure the largest exit status isn't turned into -1. Runs with
    // and without a timeout are mixed so that both ways of waiting are covered.
    const Case cases[] = {
        {{child, "exit", "0"}, std::nullopt, 0, 0},
        {{child, "exit", "3"}, 60s, 3, 0},
        {{child, "exit", "255"}, std::nullopt, 255, 0},
        {{child, "raise", std::to_string(SIGTERM)}, std::nullopt, -1, SIGTERM},
        {{child, "raise", std::to_string(SIGKILL)}, 60s, -1, SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        const ProcessResult result = run_ok({.args = c.args, .timeout = c.timeout});
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_EQ(result.signal, c.signal);
        EXPECT_FALSE(result.timed_out);
    }
}

TEST(RunProcess, SetsWorkingFolderAndEnvironment) {
    TempDir tmp;
    // pwd prints the path with symbolic links resolved, so the expected one must be resolved too.
    const fs::path folder = fs::canonical(tmp.path());
    EXPECT_EQ(run_ok({.args = {"pwd"}, .working_dir = folder}).output, folder.string() + "\n");

    // A relative program path still names the file it named here.
    const fs::path relative_child = fs::path(".") / fs::relative(child);
    // From the new working folder this relative path would lead elsewhere. Exit code 4 shows that
    // the helper really ran.
    const ProcessResult relative =
        run_ok({.args = {relative_child.string(), "exit", "4"}, .working_dir = folder});
    EXPECT_EQ(relative.exit_code, 4);

    // Extra variables are added to the inherited environment and replace those of the same name:
    // HOME must appear once with the new value, while PATH comes through unchanged.
    const ProcessResult env = run_ok(
        {.args = {"env"}, .extra_env = {{"TAV_TEST_VALUE", "a b;$c"}, {"HOME", "/elsewhere"}}});
    std::vector<std::string> lines;
    std::istringstream in(env.output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Asks for exactly one such line, so a variable passed twice fails as well.
    auto has = [&lines](const std::string& line) { return std::ranges::count(lines, line) == 1; };
    // The space, the semicolon and the dollar sign arrive as they are, which shows that no shell
    // expanded the value.
    EXPECT_TRUE(has("TAV_TEST_VALUE=a b;$c"));
    EXPECT_TRUE(has("HOME=/elsewhere"));
    EXPECT_EQ(std::ranges::count_if(
                  lines, [](const std::string& line) { return line.starts_with("HOME="); }),
              1);
    EXPECT_TRUE(has(std::string("PATH=") + getenv("PATH")));
}

TEST(RunProcess, ChildGetsNoDescriptorOfOurs) {
    // Anything this test process itself inherited without close-on-exec may pass on; the
    // descriptors run_process opens must not.
    std::set<int> passable = {0, 1, 2};
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        const int flags = fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) passable.insert(fd);
    }
    const ProcessResult result = run_ok({.args = {child, "fds"}, .input = "unread"});
    const std::set<int> open = numbers(result.output);
    EXPECT_TRUE(open.contains(0) && open.contains(1) && open.contains(2)) << result.output;
    // Only a subset is asked for, since an inherited descriptor may pass but need not.
    // std::ranges::includes needs sorted ranges, which the sets are.
    EXPECT_TRUE(std::ranges::includes(passable, open)) << result.output;
}

TEST(ChildDescriptors, OnlyTheStandardStreamsReachAChild) {
    // Opened without close-on-exec by another thread, as a library might.
    int leaked = -1;
    // Descriptors belong to the process, so this one stays open after its thread has ended.
    std::thread([&leaked] { leaked = open("/dev/null", O_RDONLY); }).join();
    ASSERT_GE(leaked, 3);
    const std::set<int> standard = {0, 1, 2};
    // Each of the three ways to start a child must close the leaked descriptor on its own, so the
    // same exact set is expected from all of them, unlike the subset in the test above.
    within(30s, [&] {
        auto started = ChildProcess::start({.args = {child, "fds"}, .input = ChildInput::pipe});
        ASSERT_TRUE(started.has_value()) << started.error();
        ChildProcess& process = *started;
        const auto exit = process.wait();
        ASSERT_TRUE(exit.has_value()) << exit.error();
        const std::string listed = process.take_output().output;
        EXPECT_EQ(numbers(listed), standard) << listed;

        const auto run = run_process({.args = {child, "fds"}, .input = "unread"});
        ASSERT_TRUE(run.has_value()) << run.error();
        EXPECT_EQ(numbers(run->output), standard) << run->output;

        TempDir tmp;
        const auto log = tmp.path() / "fds.log";
        const auto detached = start_detached({child, "fds"}, log);
        ASSERT_TRUE(detached.has_value()) << detached.error();
        // Only a pid is at hand here, so the end is polled for. The log is read afterwards, when
        // the child has written all of it.
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        while (process_alive(*detached) && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(5ms);
        EXPECT_EQ(numbers(test::read_file(log)), standard) << test::read_file(log);
    });
    // A failed ASSERT in the lambda returns from the lambda only, so it doesn't skip this.
    close(leaked);
}

TEST(RunProcess, TimeOutKillsTheWholeProcessGroup) {
    // Must leave the child time to start and print its grandchild's pid, which is read from the
    // output kept after the kill.
    const auto timeout = 1500ms;
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult result = run_ok({.args = {child, "grandchild"}, .timeout = timeout});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(result.timed_out);
    EXPECT_EQ(result.exit_code, -1);
    EXPECT_EQ(result.signal, SIGKILL);
    EXPECT_GE(elapsed, timeout);
    // The margin allows for a slow machine but still shows that the run didn't wait for the
    // processes to end by themselves.
    EXPECT_LT(elapsed, timeout + 4s);

    const std::set<int> grandchild = numbers(result.output);
    ASSERT_EQ(grandchild.size(), 1u) << "the child printed no pid: " << result.output;
    const pid_t pid = *grandchild.begin();
    // The grandchild isn't ours to wait for: after the kill it may linger until another process
    // reaps it, so its end is polled for.
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (process_alive(pid) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(process_alive(pid)) << pid;
}

TEST(RunProcess, EndsWhenTheChildStopsReadingOrWriting) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::size_t input;
        std::size_t output;
    };
    // In the first case the child reads 64 KiB of 16 MiB and then writes 16 MiB, so output must be
    // drained although input is stuck. In the second the output ends first, and that must not stop
    // the feeding, or the child would never get all its input.
    const Case cases[] = {
        {"it stops reading early and writes a lot",
         {child, "take-then-flood", "65536", std::to_string(16 << 20)},
         16 << 20,
         16 << 20},
        {"it closes its output, then reads everything",
         {child, "quiet-reader", std::to_string(16 << 20)},
         16 << 20,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        within(60s, [&] {
            const ProcessResult result =
                run_ok({.args = c.args, .input = std::string(c.input, 'i')});
            EXPECT_EQ(result.exit_code, 0);
            EXPECT_EQ(result.output.size(), c.output);
            // Also holds for empty output, so it fits both cases: whatever arrived must be the
            // helper's 'x' bytes.
            EXPECT_EQ(result.output.find_first_not_of('x'), std::string::npos);
        });
    }
}

TEST(RunProcess, TimeOutTellsHowTheChildEnded) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> input = {};
        bool timed_out = false;
        int exit_code = 0;
        int signal = 0;
        // Far below the grandchild's 30 s, far above a loaded machine's start-up of a child.
        std::chrono::milliseconds timeout = 10s;
    };
    // A short run ends when the child exits, not when its grandchild lets go of the pipes.
    const Case cases[] = {
        {.name = "its grandchild holds the pipes", .args = {child, "leave-grandchild", "30"}},
        {.name = "its grandchild holds the pipes and unread input",
         .args = {child, "leave-grandchild", "30"},
         .input = std::string(4 << 20, 'i')},
        {.name = "it neither reads nor ends",
         .args = {child, "wait-for-term"},
         .input = std::string(4 << 20, 'i'),
         .timed_out = true,
         .exit_code = -1,
         .signal = SIGKILL,
         .timeout = 1s},
    };
    for (const Case& c : cases) {
        const auto timeout = c.timeout;
        SCOPED_TRACE(c.name);
        within(60s, [&] {
            const auto start = std::chrono::steady_clock::now();
            const ProcessResult result =
                run_ok({.args = c.args, .input = c.input, .timeout = timeout});
            const auto elapsed = std::chrono::steady_clock::now() - start;
            EXPECT_EQ(result.timed_out, c.timed_out);
            EXPECT_EQ(result.exit_code, c.exit_code);
            EXPECT_EQ(result.signal, c.signal);
            // A timed-out run must have lasted its full timeout. The others must end within their
            // 10 s, which they could not if the run waited for the grandchild that holds the pipes
            // for 30 s.
            if (c.timed_out) {
                EXPECT_GE(elapsed, timeout);
            } else {
                EXPECT_LT(elapsed, timeout);
            }
            // Only this helper mode prints a pid. The return leaves the lambda, and the loop goes
            // on with the next case.
            if (c.args[1] != "leave-grandchild") return;
            const std::set<int> grandchild = numbers(result.output);
            ASSERT_EQ(grandchild.size(), 1u) << "the child printed no pid: " << result.output;
            // The grandchild outlives a run that ended normally, so it is killed here instead of
            // lingering for the rest of its 30 s.
            kill(*grandchild.begin(), SIGKILL);
        });
    }
}

TEST(RunProcess, CountsAndDropsOutputPastItsLimit) {
    within(60s, [] {
        const std::size_t extra = 12345;
        // With no max_output set, going past the limit doesn't end the child: it exits with 0, the
        // first child_output_limit bytes are kept and the other 12345 are only counted.
        const ProcessResult result = run_ok(
            {.args = {child, "take-then-flood", "0", std::to_string(child_output_limit + extra)}});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.output.size(), child_output_limit);
        EXPECT_EQ(result.output_dropped, extra);
    });
}

// An endless writer with a byte limit is killed at the limit instead of running on.
TEST(RunProcess, OutputPastTheMaximumEndsTheChild) {
    within(30s, [] {
        const std::size_t most = std::size_t{1} << 20;
        const ProcessResult result = run_ok(
            {.args = {child, "take-then-flood", "0", "1000000000000000"}, .max_output = most});
        // SIGKILL without timed_out tells this end from a timeout. The helper was asked for 10^15
        // bytes, so it could not have finished by itself.
        EXPECT_EQ(result.signal, SIGKILL);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.output.size(), most);
        // How far past the limit the output got depends on timing, so no exact count can be
        // expected.
        EXPECT_GT(result.output_dropped, 0u);
    });
}

TEST(RunProcess, ExplainsWhatCouldNotStart) {
    TempDir tmp;
    // Has its execute bit set, so it passes as a program and fails only when the kernel refuses
    // its format. It must not be handed to a shell instead.
    const fs::path not_a_program = tmp.path() / "garbage";
    test::write_file(not_a_program, "no interpreter line, no executable format\n");
    fs::permissions(not_a_program, fs::perms::owner_all);
    struct Case {
        ProcessRequest request;
        std::string error;
    };
    // A program that can't be found gets the same wording whether it was named by PATH or by a
    // full path. In the last case the missing thing is the working folder, yet the message names
    // the program, followed by the system's own error text.
    const Case cases[] = {
        {{.args = {"tav-no-such-program"}},
         "Couldn't start tav-no-such-program: it was not found."},
        {{.args = {"/nonexistent/tav-program", "x"}},
         "Couldn't start /nonexistent/tav-program: it was not found."},
        {{.args = {}}, "Couldn't start a program: none was named."},
        {{.args = {not_a_program.string()}},
         "Couldn't start " + not_a_program.string() + ": Exec format error."},
        {{.args = {"true"}, .working_dir = tmp.path() / "missing"},
         "Couldn't start true: No such file or directory."},
    };
    for (const Case& c : cases) {
        const auto result = run_process(c.request);
        // Must end the test, since a result that has a value has no error to compare.
        ASSERT_FALSE(result.has_value()) << c.error;
        EXPECT_EQ(result.error(), c.error);
    }
}

}  // namespace
}  // namespace tav::process_test
