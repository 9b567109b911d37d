/*
 * Recognises the sub-command words and runs the matching command. is_subcommand is the gate:
 * run_program calls run_subcommand only for words it accepts, and then hands over the whole list,
 * so words[0] is still the sub-command itself. Commands that need a name check the word count
 * first.
 */
#include "main/subcommands.h"

#include <algorithm>
#include <cstdio>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "cli/card_list.h"
#include "cli/job_command.h"
#include "cli/tool_command.h"
#include "cli/usage.h"
#include "jobs/render_jobs.h"
#include "mcp/serve.h"
#include "mcp/service_control.h"
#include "mcp/status_report.h"

namespace tav {
namespace {

// A word added here also needs a branch in run_subcommand, or it ends at the last message there
// with exit code 1.
constexpr std::string_view subcommand_words[] = {"tools", "tool", "call",   "cards", "card",
                                                 "jobs",  "job",  "status", "serve", "service"};

// `tool NAME ...` and `call NAME ...`.
int run_named_tool(std::span<const std::string> words) {
    if (words.size() < 2)
        return usage_error("Name the tool, e.g. tavrolin tool get_project talk.tavrodoc");
    // `tool get_project talk.tavrodoc` runs get_project with the single word talk.tavrodoc left
    // over; with nothing after the name, the span is empty.
    return run_tool_command(words[1], words.subspan(2), nlohmann::json::object());
}

// `card TEMPLATE ...`: add_card with the template word.
int run_card(std::span<const std::string> words) {
    if (words.size() < 2)
        return usage_error(
            "Name the card, e.g. tavrolin card chart talk.tavrodoc data=@numbers.txt");
    // `card chart talk.tavrodoc data=@numbers.txt` starts from {"template": "chart"} and passes on
    // the last two words.
    return run_tool_command("add_card", words.subspan(2), {{"template", words[1]}});
}

}  // namespace

bool is_subcommand(std::string_view word) {
    return std::ranges::find(subcommand_words, word) != std::end(subcommand_words);
}

int run_subcommand(std::span<const std::string> words) {
    // The list must not be empty here.
    const std::string_view word = words.front();
    if (word == "tools") {
        print_tools();
        return 0;
    }
    if (word == "tool" || word == "call") return run_named_tool(words);
    if (word == "cards") {
        fmt::print("{}", card_list_text());
        return 0;
    }
    if (word == "card") return run_card(words);
    if (word == "jobs") {
        print_render_jobs();
        return 0;
    }
    if (word == "job") return show_job(words);
    if (word == "status") {
        fmt::print("{}\n", status_report().dump(2));
        return 0;
    }
    if (word == "serve") return run_serve(words.subspan(1));
    // A bare `service` acts as `service status`.
    if (word == "service") return run_service_command(words.size() > 1 ? words[1] : "status");
    fmt::print(stderr, "The {} command isn't built yet.\n", word);
    return 1;
}

}  // namespace tav
