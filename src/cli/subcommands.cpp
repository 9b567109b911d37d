/*
 * Recognises the terminal's sub-commands and runs them. is_subcommand tests a single word against
 * the table, and run_subcommand picks the branch by the first word and gives the exit code. The
 * job branch hands all its words on to show_job, which can also give 2 for a missing id.
 */
#include "cli/subcommands.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include <fmt/core.h>

#include "cli/card_list.h"
#include "cli/render_jobs.h"
#include "cli/usage.h"

namespace tav {
namespace {

constexpr std::string_view subcommand_words[] = {"tools", "tool", "call",   "cards", "card",
                                                 "jobs",  "job",  "status", "serve", "service"};

// `job ID`: the record as indented JSON; `job ID --cancel` (the flag anywhere after the word)
// asks the render to stop.
int show_job(std::span<const std::string> words) {
    if (words.size() < 2) return usage_error("Give the job id (see tavrolin jobs).");
    const std::string& id = words[1];
    // Words other than the id and the flag are ignored, not refused.
    const std::span<const std::string> rest = words.subspan(1);
    if (std::ranges::find(rest, "--cancel") != rest.end()) {
        const auto cancelled = cancel_render_job(id);
        if (!cancelled) {
            fmt::print(stderr, "{}\n", cancelled.error());
            return 1;
        }
        // Says that the request was accepted, not that the render has ended.
        fmt::print("Cancelling {}.\n", id);
        return 0;
    }
    const std::optional<JobInfo> job = load_render_job(id);
    if (!job) {
        fmt::print(stderr, "No job {}.\n", id);
        return 1;
    }
    fmt::print("{}\n", write_job_info(*job));
    return 0;
}

}  // namespace

bool is_subcommand(std::string_view word) {
    // The whole word must match, letter case included: "job" is found, "Job" is not.
    return std::ranges::find(subcommand_words, word) != std::end(subcommand_words);
}

int run_subcommand(std::span<const std::string> words) {
    // words must hold at least the command itself, since front() on an empty span is undefined.
    const std::string_view word = words.front();
    if (word == "jobs") {
        print_render_jobs();
        return 0;
    }
    // The command word stays in front, because show_job expects the id at words[1].
    if (word == "job") return show_job(words);
    if (word == "cards") {
        fmt::print("{}", card_list_text());
        return 0;
    }
    fmt::print(stderr, "The {} command isn't built yet.\n", word);
    return 1;
}

}  // namespace tav
