// Every sub-command word of the built program reaches its own handler.
#include <string>
#include <vector>

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/usage.h"
#include "main/subcommands.h"
#include "platform/tcp_socket.h"
#include "tests/cli/program_run.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

TEST(Dispatch, EverySubcommandWordReachesItsHandler) {
    const test::TempDir temp;
    // A port held by something that is not the service: serve must say it is busy.
    auto listener = listen_loopback(0);
    ASSERT_TRUE(listener.has_value());
    const uint16_t taken = socket_port(listener->get());
    const auto usage = [](std::string_view message) {
        return fmt::format("{}\n\n{}\n", message, terminal_help());
    };
    const struct {
        std::vector<std::string> words;
        int exit_code;
        std::string err;  // exactly; `out` is checked only for not being empty with exit code 0
    } cases[] = {
        {{"tools"}, 0, ""},
        {{"tool"}, 2, usage("Name the tool, e.g. tavrolin tool get_project talk.tavrodoc")},
        {{"call"}, 2, usage("Name the tool, e.g. tavrolin tool get_project talk.tavrodoc")},
        {{"cards"}, 0, ""},
        {{"card"},
         2,
         usage("Name the card, e.g. tavrolin card chart talk.tavrodoc data=@numbers.txt")},
        {{"jobs"}, 0, ""},
        {{"job"}, 2, usage("Give the job id (see tavrolin jobs).")},
        {{"status"}, 0, ""},
        {{"serve", "--port", std::to_string(taken), "--port", "1"},
         1,
         fmt::format(
             "Port {} is busy (Address already in use). Set TAVROLIN_PORT to use another one.\n",
             taken)},
        {{"service", "instal"},
         1,
         "Unknown service command 'instal'. Use install, uninstall, start, stop, restart or "
         "status.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("tavrolin {}", fmt::join(c.words, " ")));
        EXPECT_TRUE(is_subcommand(c.words.front()));
        const test::ProgramRun run =
            test::run_tavrolin(c.words, temp.path(), std::chrono::seconds(60));
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.err, c.err);
        if (c.exit_code == 0) {
            EXPECT_FALSE(run.out.empty());
        }
    }
    // Words count only exactly.
    for (const char* word : {"Status", "serve ", "server", ""})
        EXPECT_FALSE(is_subcommand(word)) << word;
}

}  // namespace
}  // namespace tav
