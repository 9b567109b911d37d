/*
 * Renders one still picture from the parsed command line and turns the outcome into an exit code.
 * render_still_of settles the inputs and returns the first problem as a sentence without printing
 * it. run_still sets up the signal handling around that call, shuts the card engine down and does
 * the reporting.
 */
#include "cli/still_command.h"

#include <cstdio>
#include <expected>
#include <optional>
#include <string>

#include <fmt/core.h>

#include "base/try.h"
#include "cards/browser_session.h"
#include "cli/project_argument.h"
#include "export/export_settings.h"
#include "export/render_still.h"
#include "model/shape_word.h"
#include "process/signal_stop.h"

namespace tav {
namespace {

std::expected<void, std::string> render_still_of(const CommandLine& line) {
    if (!line.project) return std::unexpected("Give the project first.");
    const Project project = TAV_TRY(read_project_argument(line.project->string()));
    // The project's own shape holds unless the command line names one; a word that can't be read
    // ends the call before anything is rendered.
    Shape shape = project.shape;
    if (line.shape) {
        const auto named = read_shape_word(*line.shape);
        if (!named) return std::unexpected(named.error());
        shape = *named;
    }
    // A signal stops the still by ending the card engine's browser (SignalStop).
    ExportProgress progress;
    // still_out must be present, as value() throws on an empty optional; the time and the quality
    // have fallbacks.
    TAV_TRY(render_still(project, line.preview_at.value_or(0.0f), line.still_out.value(),
                         line.quality.value_or(still_quality.fallback), shape, progress));
    return {};
}

}  // namespace

int run_still(const CommandLine& line) {
    // Built before the render and finished only after the engine is closed, so it spans both.
    SignalStop signals({.overdue = [] { fmt::print(stderr, "Cancelled.\n"); }});
    const std::expected<void, std::string> made = render_still_of(line);
    close_card_engine();
    signals.finish();
    // A signal's stop shows as the failure of a child it ended.
    if (const int signal = signals.signal(); signal != 0 && !made) {
        fmt::print(stderr, "Cancelled.\n");
        return stopped_exit_code(signal);
    }
    if (!made) {
        fmt::print(stderr, "{}\n", made.error());
        return 1;
    }
    return 0;
}

}  // namespace tav
