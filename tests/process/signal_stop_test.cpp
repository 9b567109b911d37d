// A stop by signal ends the children for good, so each case runs in a process of its own, which
// reports what it saw on stderr.
#include "process/signal_stop.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "platform/child_process.h"
#include "tests/platform/process_groups.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

ChildProcess sleeper() {
    auto started = ChildProcess::start({.args = {"sleep", "60"}, .output = ChildStdout::discarded});
    if (!started) {
        fmt::print(stderr, "{}\n", started.error());
        std::_Exit(2);
    }
    return std::move(*started);
}

// The command winds down in time: the stop action ran, the children were ended and no new one
// starts, and the command itself reports the signal.
TEST(SignalStop, TheCommandWindsDownAndReportsTheSignal) {
    for (const int signal : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                ChildProcess child = sleeper();
                std::atomic<bool> stopped = false;
                SignalStop signals({.stop = [&stopped] { stopped = true; }});
                raise(signal);
                const auto ended = child.wait();
                const auto refused = ChildProcess::start({.args = {"true"}});
                signals.finish();
                fmt::print(stderr, "stopped {}, signal {}, child ended by {}, {}\n", stopped.load(),
                           signals.signal(), ended ? ended->signal : 0,
                           refused ? "started" : refused.error());
                std::_Exit(0);
            },
            testing::ExitedWithCode(0),
            fmt::format("stopped true, signal {}, child ended by {}, Couldn't start true: the "
                        "program is stopping\\.",
                        signal, SIGKILL));
    }
    EXPECT_EQ(stopped_exit_code(SIGINT), 130);
    EXPECT_EQ(stopped_exit_code(SIGTERM), 143);
}

// A command that doesn't wind down within the grace is ended there: its last words, no temporary
// and no child left, and the exit code of the signal.
TEST(SignalStop, ACommandOverTheGraceIsEndedThere) {
    const test::TempDir temp;
    const fs::path pid_file = temp.path() / "child.pid";
    EXPECT_EXIT(
        {
            ChildProcess child = sleeper();
            test::write_file(pid_file, std::to_string(child.pid()));
            auto video = PendingFile::begin(temp.path() / "talk.mp4");
            SignalStop signals({.overdue = [] { fmt::print(stderr, "last words\n"); }}, 200ms);
            raise(SIGINT);
            // A command that never looks up.
            std::this_thread::sleep_for(30s);
            std::_Exit(0);
        },
        testing::ExitedWithCode(130), "^last words\n$");
    test::expect_group_ended(std::stoi(test::read_file(pid_file)));
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1)
        << "only the child's pid file";
}

}  // namespace
}  // namespace tav
