#include "ai/run_captured.h"

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ai/ai_time_limits.h"
#include "tests/platform/process_groups.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

using namespace std::chrono_literals;

TEST(RunCaptured, AnswersWithTrimmedStdoutOnlyWhenTheProgramSucceeds) {
    const test::ScopedEnv path("PATH", "/usr/bin:/bin");
    const struct {
        const char* script;
        std::optional<std::string> answer;
    } cases[] = {
        {"printf '  answer\\n\\n'; echo noise >&2", "answer"},
        {"printf '\\302\\240both ends\\343\\200\\200'", "both ends"},  // Unicode white space
        {"printf 'bad \\377 byte'", "bad \xEF\xBF\xBD byte"},
        {"true", ""},                               // no output, yet an answer
        {"echo 'Python 3.11'; exit 1", {}},         // output, but a failure
        {"readlink /proc/self/fd/0", "/dev/null"},  // never the program's own stdin
        {"cat", ""},
    };
    for (const auto& [script, answer] : cases) {
        SCOPED_TRACE(script);
        EXPECT_EQ(run_captured("sh", {"-c", script}), answer);
    }
    EXPECT_EQ(run_captured("tav-no-such-program", {"--version"}), std::nullopt);
    EXPECT_EQ(run_captured("", {}), std::nullopt);
}

TEST(RunCaptured, AProbeThatOverrunsItsLimitIsNoAnswerAndItsGroupIsEnded) {
    test::within(60s, [] {
        const test::TempDir temp;
        const test::ScopedEnv path("PATH", "/usr/bin:/bin");
        set_ai_time_limits({.probe = 300ms});
        const auto started = std::chrono::steady_clock::now();
        // A grandchild holds the output open as well; the answer never comes.
        const std::string pid_file = (temp.path() / "pid").string();
        const auto answer = run_captured(
            "sh", {"-c", "echo $$ > '" + pid_file + "'; sleep 30 & sleep 30; echo late"});
        set_ai_time_limits({});
        EXPECT_EQ(answer, std::nullopt);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
        const pid_t group = std::stoi(test::read_file(pid_file));
        test::expect_group_ended(group);
    });
}

}  // namespace
}  // namespace tav
