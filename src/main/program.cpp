/*
 * Routes the command-line words to a single mode and returns that mode's outcome as the exit code.
 * Sub-commands are recognised from the raw first word, before the option parser runs. Otherwise
 * the parsed result either carries an immediate action, which ends the run, or options that are
 * tested in a fixed order until one mode takes over.
 */
#include "main/program.h"

#include <cstdio>
#include <optional>
#include <utility>

#include <fmt/core.h>

#include "cli/cli_export.h"
#include "cli/command_line.h"
#include "cli/icon_files.h"
#include "cli/still_command.h"
#include "cli/usage.h"
#include "export/export_settings.h"
#include "main/subcommands.h"
#include "mcp/mcp_stdio.h"
#include "panels/launch_editor.h"

namespace tav {
namespace {

int act_at_once(const ImmediateAction& action) {
    if (std::holds_alternative<ShowUsage>(action)) {
        print_usage();
        return 0;
    }
    if (std::holds_alternative<ShowVersion>(action)) {
        print_version();
        return 0;
    }
    // std::get throws if the action holds another alternative, so a new kind of immediate action
    // needs its own branch above.
    const auto written = write_icon_files(std::get<WriteIcons>(action).folder);
    if (!written) {
        fmt::print(stderr, "{}\n", written.error());
        return 1;
    }
    return 0;
}

}  // namespace

int run_program(std::span<const std::string> words) {
    // The empty test has to come first because front() on an empty span is undefined.
    if (!words.empty() && is_subcommand(words.front())) return run_subcommand(words);
    ParsedCommandLine parsed = parse_command_line(words);
    if (parsed.immediate) return act_at_once(*parsed.immediate);

    CommandLine& line = parsed.options;
    if (line.mcp) {
        run_mcp_stdio(line.project);
        return 0;
    }
    if (line.still_out) return run_still(line);
    if (line.export_out) {
        const std::optional<std::string> project =
            line.project ? std::optional(line.project->string()) : std::nullopt;
        return run_cli_export(project, *line.export_out,
                              line.quality.value_or(video_quality.fallback), line.shape, line.job);
    }
    return launch_editor(editor_launch(std::move(line)));
}

}  // namespace tav
