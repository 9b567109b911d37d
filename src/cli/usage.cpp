/*
 * Builds the help texts and prints them. The terminal commands live in one table, which
 * terminal_help lays out in two columns; usage_text embeds that block below the general usage, and
 * usage_error puts it after its message. The text functions only build strings, while the print
 * functions and usage_error write them out.
 */
#include "cli/usage.h"

#include <cstdio>
#include <optional>
#include <ranges>
#include <string_view>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/version.h"
#include "export/export_settings.h"
#include "model/service_port.h"
#include "model/shape_word.h"

namespace tav {
namespace {

// Descriptions start in the 57th column; a long command's stands alone on the next line.
constexpr std::size_t description_column = 56;

// One row of the terminal help. own_line puts the description on a line below, for commands that
// would leave it little or no gap.
struct TerminalCommand {
    std::string_view command;
    std::string_view description;  // empty for none
    bool own_line = false;
};

constexpr TerminalCommand terminal_commands[] = {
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

}  // namespace

std::string terminal_help() {
    std::string text = "Terminal:\n";
    for (const TerminalCommand& row : terminal_commands) {
        const std::string command = fmt::format("  {}", row.command);
        if (row.description.empty()) {
            text += command + "\n";
        } else if (row.own_line) {
            // An empty string padded to the column's width makes the indent, so the description
            // lines up with the others.
            text += fmt::format("{}\n{:{}}{}\n", command, "", description_column, row.description);
        } else {
            // The width is a minimum: "  tavrolin tools" has 16 characters and gets 40 spaces,
            // while a command of 56 or more would run straight into its description.
            text += fmt::format("{:<{}}{}\n", command, description_column, row.description);
        }
    }
    // Appended as a plain literal, not a format string, so the braces in '{...}' appear as typed.
    text +=
        "\n  Values: key=text, key=42, key=true, key='[\"a\",\"b\"]', key=@file (file contents), "
        "key=@- (standard input).\n"
        "  --json '{...}' passes all arguments at once.";
    return text;
}

std::string usage_text() {
    // The numbers in braces are positions in the argument list below, so an argument added in the
    // middle shifts those after it. Port, qualities and shapes come from their own definitions,
    // which keeps the help in step with them.
    return fmt::format(
        "{0} {1}\n"
        "\n"
        "Usage:\n"
        "  tavrolin [project.tavrodoc]\n"
        "  tavrolin --mcp [project.tavrodoc]   run as an MCP server on stdin/stdout\n"
        "  tavrolin project.tavrodoc --export out.mp4|out.gif|folder [--quality {4}] "
        "[--shape {5}|all]\n"
        "  tavrolin project.tavrodoc --still out.png [--preview-at SECONDS] [--quality {6}] "
        "[--shape tall]\n"
        "  tavrolin [project] --screenshot out.png [--preview-at SECONDS]\n"
        "\n"
        "Agents: add  tavrolin --mcp  to the agent, or run the always-on service (tavrolin service "
        "install) and connect to http://127.0.0.1:{2}/mcp\n"
        "\n"
        "{3}\n",
        program_display_name, program_version, service_port(), terminal_help(),
        fmt::join(video_quality_choices | std::views::transform(&QualityChoice::short_side), "|"),
        fmt::join(all_shapes | std::views::transform(shape_word), "|"), still_quality.fallback);
}

void print_usage() {
    // Passed as an argument because the finished text holds braces that would be read as fields in
    // a format string.
    fmt::print("{}", usage_text());
}

void print_version() {
    fmt::print("{} {}\n", program_display_name, program_version);
}

int usage_error(std::string_view message) {
    fmt::print(stderr, "{}\n\n{}\n", message, terminal_help());
    // Returned so that a caller can report and leave in one statement.
    return 2;
}

}  // namespace tav
