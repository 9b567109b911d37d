#include "process/crash_report.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/version.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::MatchesRegex;

// Faults that end the process run in a child (a death test); the parent reads what the child left
// in the logs folder of a data folder of its own. The child ends by _exit: it is a fork of a
// process that may hold threads (an export's bands), which exit handlers would wait for.
class CrashReports : public testing::Test {
  protected:
    fs::path logs() const { return temp_.path() / "share" / "Tavrolin" / "logs"; }

    // The names of the reports in the logs folder, sorted.
    std::vector<std::string> report_names() const {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator it(logs(), error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (name.starts_with("crash-")) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The text of the one report there is.
    std::string only_report() const {
        const std::vector<std::string> names = report_names();
        EXPECT_EQ(names.size(), 1u) << testing::PrintToString(names);
        return names.empty() ? std::string() : test::read_file(logs() / names.front());
    }

    static int64_t now() {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

  private:
    test::TempDir temp_;
    test::ScopedEnv data_home_{"XDG_DATA_HOME", (temp_.path() / "share").string()};
};

std::string location_text(const std::source_location& where) {
    return fmt::format("{}:{}:{}", where.file_name(), where.line(), where.column());
}

TEST_F(CrashReports, AnEscapingFaultOrExceptionEndsTheProgramWith101AndOneReport) {
    static const std::source_location here = std::source_location::current();
    struct Case {
        const char* what;
        std::function<int()> body;
        std::string description;  // as the report and standard error give it
    };
    const Case cases[] = {
        {"a fault", []() -> int { fault("the frame count went below zero\nwhile cutting", here); },
         fmt::format("panicked at {}:\nthe frame count went below zero\nwhile cutting",
                     location_text(here))},
        {"another exception", []() -> int { throw std::out_of_range("no frame 5 in a clip of 2"); },
         "panicked at <unknown>:0:0:\nno frame 5 in a clip of 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(logs());
        const int64_t before = now();
        EXPECT_EXIT(
            {
                install_crash_hook();
                _exit(run_with_crash_guard(c.body));
            },
            testing::ExitedWithCode(101), HasSubstr(c.description + "\n"));
        const std::string report = only_report();
        const std::vector<std::string> lines = [&] {
            std::vector<std::string> out;
            std::string::size_type start = 0;
            for (auto end = report.find('\n'); end != std::string::npos;
                 start = end + 1, end = report.find('\n', start)) {
                out.push_back(report.substr(start, end - start));
            }
            return out;
        }();
        ASSERT_GE(lines.size(), 8u) << report;
        EXPECT_EQ(lines[0],
                  fmt::format("{} {} crash report", program_display_name, program_version));
        ASSERT_TRUE(lines[1].starts_with("time: ")) << report;
        const int64_t time = std::stoll(lines[1].substr(6));
        EXPECT_GE(time, before);
        EXPECT_LE(time, now());
        EXPECT_THAT(lines[2], MatchesRegex("system: linux [a-z0-9_]+"));
#if defined(__x86_64__)
        EXPECT_EQ(lines[2], "system: linux x86_64");
#endif
        EXPECT_EQ(lines[3], "");
        EXPECT_THAT(report, HasSubstr("\n\n" + c.description));
        EXPECT_THAT(report, HasSubstr("\n\nbacktrace:\n"));
        EXPECT_TRUE(report.ends_with("\n")) << report;
        // Frames are named where the program's symbols say.
        EXPECT_THAT(report, HasSubstr("tav::run_with_crash_guard"));
    }
}

TEST_F(CrashReports, KeepsTheTenNewestEntriesNamedCrash) {
    fs::create_directories(logs());
    // Twelve older reports a minute apart, a note that counts as one and is the oldest, and a
    // file of another name that pruning leaves alone.
    const int64_t start = now() - 3600;
    std::vector<std::string> kept;
    for (int i = 0; i < 12; ++i) {
        const std::string name = fmt::format("crash-{}.txt", 1000 + i);
        test::write_file(logs() / name, "an older report");
        test::set_written_at(logs() / name, start + 60 * i);
        if (i >= 3) kept.push_back(name);
    }
    test::write_file(logs() / "crash-notes.md", "notes");
    test::set_written_at(logs() / "crash-notes.md", start - 60);
    test::write_file(logs() / "service.log", "not a report");
    test::set_written_at(logs() / "service.log", start - 120);

    EXPECT_THROW(fault("one more"), Fault);

    const std::vector<std::string> names = report_names();
    ASSERT_EQ(names.size(), 10u) << testing::PrintToString(names);
    const std::vector<std::string> older(names.begin(), names.end() - 1);
    EXPECT_EQ(older, kept);
    EXPECT_THAT(test::read_file(logs() / names.back()), HasSubstr("\none more\n"));
    EXPECT_TRUE(fs::exists(logs() / "service.log"));
}

TEST_F(CrashReports, TheFirstFaultCreatesTheLogsFolder) {
    ASSERT_FALSE(fs::exists(logs().parent_path()));
    EXPECT_THROW(fault("nothing here yet"), Fault);
    EXPECT_TRUE(fs::is_directory(logs()));
    EXPECT_THAT(only_report(), HasSubstr("\nnothing here yet\n"));
}

TEST_F(CrashReports, AFaultOnAWorkerThreadLeavesTheProcessRunning) {
    EXPECT_EXIT(
        {
            install_crash_hook();
            std::string caught;
            std::thread worker([&caught] {
                try {
                    fault("the worker lost its queue");
                } catch (const std::exception& error) {
                    caught = error.what();
                }
            });
            worker.join();
            _exit(caught == "the worker lost its queue" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_THAT(only_report(), HasSubstr("\nthe worker lost its queue\n"));
}

TEST_F(CrashReports, AnExceptionNothingCatchesIsReportedOnceThenAborts) {
    EXPECT_EXIT(
        {
            install_crash_hook();
            std::thread worker([] { throw std::runtime_error("the queue closed twice"); });
            worker.join();
            _exit(0);
        },
        testing::KilledBySignal(SIGABRT), HasSubstr("the queue closed twice"));
    EXPECT_THAT(only_report(),
                HasSubstr("\n\npanicked at <unknown>:0:0:\nthe queue closed twice\n"));
}

TEST_F(CrashReports, AFatalSignalIsReportedAndStillEndsTheProcess) {
    struct Case {
        int signal;
        const char* name;
    };
    const Case cases[] = {
        {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
        {SIGILL, "SIGILL"},   {SIGABRT, "SIGABRT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(logs());
        EXPECT_EXIT(
            {
                install_crash_hook();
                raise(c.signal);
                _exit(0);
            },
            testing::KilledBySignal(c.signal), "");
        const std::string report = only_report();
        EXPECT_THAT(report, HasSubstr(fmt::format("{} {} crash report\ntime: ",
                                                  program_display_name, program_version)));
        EXPECT_THAT(report, HasSubstr(fmt::format(
                                "\n\npanicked at <unknown>:0:0:\nfatal signal {} (", c.name)));
        EXPECT_THAT(report, MatchesRegex("(.|\n)*\n\nbacktrace:\n(  [0-9]+: 0x[0-9a-f]+\n)+"));
    }
}

// Deep enough to overflow any stack; the volatile buffer keeps every frame.
[[gnu::noinline]] int recurse(int depth) {
    if (depth == INT_MAX) return 0;
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    return recurse(depth + 1) + frame[0];
}

TEST_F(CrashReports, AStackOverflowOnTheMainThreadIsReported) {
    EXPECT_EXIT(
        {
            install_crash_hook();
            _exit(recurse(0));
        },
        testing::KilledBySignal(SIGSEGV), "");
    EXPECT_THAT(only_report(), HasSubstr("fatal signal SIGSEGV"));
}

}  // namespace
}  // namespace tav
