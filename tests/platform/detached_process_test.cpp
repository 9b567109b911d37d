/*
 * Tests programs that are started to outlive us, and the helpers that end them and tell whether
 * they run. Such a program is not our child, so waitpid can't follow it: the tests poll its log
 * file for expected text and process_alive for its end. The pid from start_detached is also the id
 * of its session and process group, which is what end_process_group works on. Long-running
 * programs must be ended by the test that started them, or they would stay behind.
 */
#include "platform/process.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/platform/build_tree.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;

const char* const child = TAV_TEST_CHILD;

// Waits up to a generous bound for the log to hold `text`.
bool log_shows(const fs::path& log, const std::string& text) {
    // The whole file is read again each round and the text may stand anywhere in it, so it doesn't
    // matter in how many pieces it was written.
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (test::read_file(log).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

bool ends_within(pid_t pid, std::chrono::seconds bound) {
    const auto give_up = std::chrono::steady_clock::now() + bound;
    // Polling works for a process that isn't our child, and a zombie already counts as ended.
    while (process_alive(pid)) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Starts the program from a forked process that then exits, and gives the program's pid.
pid_t start_from_short_lived_process(const std::vector<std::string>& args, const fs::path& log) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t starter = fork();
    if (starter == 0) {
        // Runs in the forked copy. A failed start travels back as -1 rather than as a message.
        const auto started = start_detached(args, log);
        const pid_t pid = started.value_or(-1);
        // _exit skips the exit handlers and buffered output that the copy shares with the test
        // program.
        _exit(write(fds[1], &pid, sizeof pid) == sizeof pid ? 0 : 1);
    }
    // Closed before reading, so that our own copy of the writing end can't keep the read waiting
    // if the starter ends without sending anything.
    close(fds[1]);
    pid_t pid = -1;
    EXPECT_EQ(read(fds[0], &pid, sizeof pid), static_cast<ssize_t>(sizeof pid));
    close(fds[0]);
    int status = 0;
    // Once this returns the starter is gone, so whatever the caller sees running has outlived it.
    EXPECT_EQ(waitpid(starter, &status, 0), starter);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return pid;
}

TEST(StartDetached, OutlivesItsStarterInASessionOfItsOwn) {
    TempDir tmp;
    const fs::path log = tmp.path() / "service.log";
    const pid_t pid = start_from_short_lived_process({child, "wait-for-term"}, log);
    // Stops here on a failed start: -1 must not reach the calls below that signal a process group.
    ASSERT_GT(pid, 1);
    EXPECT_TRUE(log_shows(log, "started\n"));
    EXPECT_TRUE(log_shows(log, "started on stderr\n"));
    EXPECT_TRUE(process_alive(pid));
    EXPECT_EQ(getsid(pid), pid);
    EXPECT_EQ(getpgid(pid), pid);
    struct stat info {};
    ASSERT_EQ(stat(log.c_str(), &info), 0);
    // The mask leaves just the permission bits: a log made by the start is readable and writable
    // by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // SIGTERM comes first and the program may end by itself.
    end_process_group(pid, 20s);
    EXPECT_TRUE(ends_within(pid, 20s));
    EXPECT_TRUE(log_shows(log, "terminated\n"));
}

TEST(StartDetached, IsNoChildOfOursAndIsKilledWhenItIgnoresSigterm) {
    TempDir tmp;
    const fs::path log = tmp.path() / "service.log";
    test::write_file(log, "earlier\n");
    const auto started = start_detached({child, "ignore-term"}, log);
    ASSERT_TRUE(started.has_value()) << started.error();
    const pid_t pid = *started;
    // The line from before is still there, so by default the log is added to.
    EXPECT_TRUE(log_shows(log, "earlier\nstarted\n"));
    EXPECT_EQ(getsid(pid), pid);
    // Here this process made the start itself, without a forked starter, and still has no child to
    // wait for.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    const auto grace = 300ms;
    const auto start = std::chrono::steady_clock::now();
    end_process_group(pid, grace);
    // The program ignores SIGTERM, so the full grace has to pass before it is killed.
    EXPECT_GE(std::chrono::steady_clock::now() - start, grace);
    EXPECT_TRUE(ends_within(pid, 20s));
}

TEST(StartDetached, AFreshErrorLogKeepsOnlyThisRunsStandardError) {
    TempDir tmp;
    const fs::path log = tmp.path() / "job.log";
    test::write_file(log, "earlier run\n");
    const auto started =
        start_detached({child, "wait-for-term"}, log, {.log = DetachedLog::fresh_errors});
    ASSERT_TRUE(started.has_value()) << started.error();
    EXPECT_TRUE(log_shows(log, "started on stderr\n"));
    // Ended before the log is compared as a whole, so no later line can be missing from the
    // comparison or slip in after it.
    end_process_group(*started, 20s);
    EXPECT_TRUE(ends_within(*started, 20s));
    // "started" and "terminated" went to stdout, which is discarded.
    EXPECT_EQ(test::read_file(log), "started on stderr\n");

    // A log that can't be made discards the errors too, and the program still starts.
    const auto unlogged = start_detached({child, "wait-for-term"}, tmp.path() / "missing" / "x.log",
                                         {.log = DetachedLog::fresh_errors});
    ASSERT_TRUE(unlogged.has_value()) << unlogged.error();
    EXPECT_TRUE(process_alive(*unlogged));
    end_process_group(*unlogged, 20s);
    EXPECT_TRUE(ends_within(*unlogged, 20s));
}

TEST(StartDetached, RunsInTheFolderItIsGiven) {
    TempDir tmp;
    // The space in the name shows that the path arrives in one piece.
    const fs::path folder = tmp.path() / "work place";
    fs::create_directories(folder);
    const fs::path log = tmp.path() / "pwd.log";
    const auto started = start_detached({"/bin/pwd"}, log, {.working_dir = folder});
    ASSERT_TRUE(started.has_value()) << started.error();
    EXPECT_TRUE(log_shows(log, folder.string() + "\n"));

    // A folder that isn't there stops the start.
    const auto missing = start_detached({"/bin/pwd"}, log, {.working_dir = tmp.path() / "gone"});
    ASSERT_FALSE(missing.has_value());
    // The program exists; it is the folder that is missing, and the error still comes back under
    // the program's name.
    EXPECT_EQ(missing.error(), "Couldn't start /bin/pwd: No such file or directory.");
}

TEST(StartDetached, ExplainsWhatCouldNotStart) {
    TempDir tmp;
    const fs::path log = tmp.path() / "service.log";
    const fs::path not_a_program = tmp.path() / "garbage";
    test::write_file(not_a_program, "no interpreter line, no executable format\n");
    fs::permissions(not_a_program, fs::perms::owner_all);
    const fs::path missing_folder_log = tmp.path() / "missing" / "service.log";
    struct Case {
        std::vector<std::string> args;
        fs::path log;
        std::string error;
    };
    // An empty argument list is answered with a message of its own. The log's failure names the
    // log's path along with the system's reason.
    const Case cases[] = {
        {{"tav-no-such-program"}, log, "Couldn't start tav-no-such-program: it was not found."},
        {{}, log, "Couldn't start a program: none was named."},
        // Only exec itself finds this out: the failure must still come back.
        {{not_a_program.string()},
         log,
         "Couldn't start " + not_a_program.string() + ": Exec format error."},
        {{"sleep", "600"},
         missing_folder_log,
         "Couldn't start sleep: its log " + missing_folder_log.string() +
             " couldn't be opened (No such file or directory)."},
    };
    for (const Case& c : cases) {
        const auto result = start_detached(c.args, c.log);
        ASSERT_FALSE(result.has_value()) << c.error;
        EXPECT_EQ(result.error(), c.error);
    }
    // A given name replaces the program's in the message.
    const auto named = start_detached({"tav-no-such-program"}, log,
                                      {.log = DetachedLog::fresh_errors, .name = "the render"});
    ASSERT_FALSE(named.has_value());
    EXPECT_EQ(named.error(), "Couldn't start the render: it was not found.");
}

TEST(ProcessAlive, CountsAZombieAsEnded) {
    EXPECT_TRUE(process_alive(getpid()));
    // To kill(), 0 means the caller's own group and -1 every process it may signal, so passing
    // them on would wrongly report something alive.
    EXPECT_FALSE(process_alive(0));
    EXPECT_FALSE(process_alive(-1));

    const pid_t zombie = fork();
    if (zombie == 0) _exit(0);
    // Not reaped yet, so kill() still finds it.
    EXPECT_TRUE(ends_within(zombie, 20s));
    // Signal 0 sends nothing and only asks whether the pid exists, which is true of a zombie. A
    // check by kill alone would therefore call it alive.
    EXPECT_EQ(kill(zombie, 0), 0);
    // Collects the zombie, so that none is left for later tests.
    EXPECT_EQ(waitpid(zombie, nullptr, 0), zombie);
}

}  // namespace
}  // namespace tav
