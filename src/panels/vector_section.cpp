/*
 * Draws the section in a fixed order: engine state, sample buttons, closing hint. Nothing is
 * loaded here: a click on a sample only puts its path into `chosen`, and the download button hands
 * over to start_thorvg_download. The engine's line is worked out anew on each call from
 * thorvg_version and the task list, so no state is kept here between frames.
 */
#include "panels/vector_section.h"
#include "panels/ui_look.h"

#include <iterator>
#include <string>
#include <utility>

#include <fmt/core.h>
#include <imgui.h>

#include "app/engine_downloads.h"
#include "app/job_start.h"
#include "app/job_workers.h"
#include "app/vector_samples.h"
#include "panels/buttons.h"
#include "panels/panel_lines.h"
#include "panels/section_header.h"
#include "panels/spinner.h"
#include "panels/ui_fonts.h"
#include "panels/ui_text.h"
#include "render/thorvg/thorvg_slot.h"

namespace tav {
namespace {

// The order of the tests decides the line: a version found wins over a listed download, and a
// listed download replaces the button, so a second click can't start the same download from here.
void engine_line(EditorApp& app, GuiCtx& ctx) {
    if (const std::optional<std::string> version = thorvg_version()) {
        std::string& line = frame_string();
        fmt::format_to(std::back_inserter(line), "ThorVG {} engine ready", *version);
        wrapped_note(line, TextStyle::small, success_green);
        return;
    }
    if (task_listed(app, thorvg_job_key)) {
        thorvg_progress(ctx);
        return;
    }
    wrapped_note("Uses the free ThorVG engine (about 2 MB, downloaded once).", TextStyle::small,
                 text_colour(TextTone::weak));
    if (ImGui::Button(ui_text("⬇ Get ThorVG"))) start_thorvg_download(app, ctx);
}

}  // namespace

void vector_section(EditorApp& app, GuiCtx& ctx, std::optional<std::filesystem::path>& chosen) {
    if (!section_header(ctx, vector_section_title, "Animated pictures")) return;
    engine_line(app, ctx);
    vector_samples(chosen);
    wrapped_note("Or use ✚ Picture… / drop .svg and Lottie .json files.", TextStyle::small,
                 text_colour(TextTone::weak));
}

void thorvg_progress(GuiCtx& ctx) {
    small_spinner_row(ctx, "Getting ThorVG…");
}

void vector_samples(std::optional<std::filesystem::path>& chosen) {
    const std::filesystem::path folder = samples_dir();
    // Comes before the buttons, so the missing files are dealt with before a click can hand out a
    // path.
    ensure_vector_samples(folder);
    bool first = true;
    for (const VectorSample& sample : vector_samples_table) {
        const char* label = ui_text(sample.label);
        const ImVec2 size = button_size(label);
        // The exchange gives true for the first button only; the later ones may join the row
        // before them.
        wrap_next(size.x, std::exchange(first, false));
        if (ImGui::Button(label, size)) chosen = folder / sample.file_name;
        hover_text("Add this sample to the board");
    }
}

}  // namespace tav
