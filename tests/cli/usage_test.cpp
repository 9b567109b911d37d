/*
 * Pins the command-line help line by line, since its layout is part of what users read. The first
 * test walks through terminal_help row by row; the second sets the port variable, checks the port
 * that service_port reads from it, and checks that usage_text shows the same port. usage_text ends
 * with the terminal_help block, so the row checks of the first test hold for that part too.
 */
#include "cli/usage.h"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/version.h"
#include "model/service_port.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/text_lines.h"

namespace tav {
namespace {

using test::lines_of;

TEST(Usage, TerminalCommandsLineUpTheirDescriptionsInColumn57) {
    struct Row {
        std::string command;
        std::string description;  // empty: none
        // Set by hand, not worked out from the length: the "tool NAME" row is 53 characters with
        // its indent and would still fit before column 57.
        bool own_line = false;
    };
    const Row rows[] = {
        {"tavrolin tools", "every tool, one per line"},
        {"tavrolin tool NAME [project.tavrodoc] key=value ...",
         "run any tool (same tools agents get over MCP)", true},
        {"tavrolin cards", "card templates and their fields"},
        {"tavrolin card TEMPLATE project.tavrodoc key=value ...",
         "add a card, e.g. card chart talk.tavrodoc data=@sales.csv", true},
        {"tavrolin jobs | job ID [--cancel]", "background videos"},
        {"tavrolin status", "what's ready on this computer"},
        {"tavrolin serve [--port N]", "run the service for agents in this terminal"},
        {"tavrolin service install|uninstall|start|stop|restart|status", ""},
    };
    const std::string help = terminal_help();
    ASSERT_FALSE(help.ends_with('\n'));
    const std::vector<std::string> lines = lines_of(help);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Terminal:");
    // Index of the next unread line; a row takes one line, or two when its description stands on
    // its own line.
    std::size_t at = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        ASSERT_LT(at, lines.size());
        const std::string& line = lines[at++];
        if (row.description.empty()) {
            EXPECT_EQ(line, "  " + row.command);
        } else if (row.own_line) {
            EXPECT_EQ(line, "  " + row.command);
            ASSERT_LT(at, lines.size());
            EXPECT_EQ(lines[at++], std::string(56, ' ') + row.description);
        } else {
            const std::string command = "  " + row.command;
            // Pads to 56 characters: "  tavrolin tools" has 16, so 40 spaces follow. The
            // subtraction is unsigned, so a row that comes here must keep its indented command
            // within 56 characters.
            EXPECT_EQ(line, command + std::string(56 - command.size(), ' ') + row.description);
        }
    }
    // Takes all lines left after the rows, so an extra or missing line anywhere makes this
    // comparison fail.
    const std::vector<std::string> tail(lines.begin() + at, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "",
                        "  Values: key=text, key=42, key=true, key='[\"a\",\"b\"]', key=@file "
                        "(file contents), key=@- (standard input).",
                        "  --json '{...}' passes all arguments at once."}));
}

TEST(Usage, TheUsageTextNamesTheServicePortOfTheEnvironment) {
    // Whole decimal numbers from 1 to 65535 count, with a leading plus allowed. Zero, 65536, a
    // negative number, a trailing space, hex or no text at all fall back to 47631.
    const struct {
        std::optional<std::string> setting;
        uint16_t port;
    } cases[] = {
        {std::nullopt, 47631}, {"8080", 8080},   {"+8080", 8080}, {"65535", 65535},
        {"0", 47631},          {"65536", 47631}, {"-1", 47631},   {"80 ", 47631},
        {"abc", 47631},        {"", 47631},      {"0x50", 47631},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.value_or("(unset)"));
        // Named so that it lives to the end of the loop body and covers both service_port and
        // usage_text.
        const test::ScopedEnv port("TAVROLIN_PORT", c.setting);
        EXPECT_EQ(service_port(), c.port);

        const std::string text = usage_text();
        const std::vector<std::string> lines = lines_of(text);
        // Guards the fixed indexes below, which go up to 10.
        ASSERT_GE(lines.size(), 12u);
        EXPECT_EQ(lines[0], "Tavrolin " + std::string(program_version));
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[2], "Usage:");
        EXPECT_EQ(lines[3], "  tavrolin [project.tavrodoc]");
        EXPECT_EQ(lines[7], "  tavrolin [project] --screenshot out.png [--preview-at SECONDS]");
        EXPECT_EQ(lines[8], "");
        EXPECT_EQ(lines[9],
                  "Agents: add  tavrolin --mcp  to the agent, or run the always-on service "
                  "(tavrolin service install) and connect to http://127.0.0.1:" +
                      std::to_string(c.port) + "/mcp");
        EXPECT_EQ(lines[10], "");
        // terminal_help has no final newline of its own, so usage_text adds the one at the end.
        EXPECT_TRUE(text.ends_with("\n\n" + terminal_help() + "\n"));
    }
}

}  // namespace
}  // namespace tav
