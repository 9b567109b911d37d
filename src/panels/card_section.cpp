/*
 * Offers the card kinds as a grid of buttons and, below it, the state of the card engine. A click
 * only leaves the kind's key in `chosen`; making the card is up to the caller. The grid is drawn
 * whatever the engine's state, so a kind can be picked while a download runs or before any browser
 * is found.
 */
#include "panels/card_section.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include <imgui.h>

#include "app/engine_downloads.h"
#include "app/job_start.h"
#include "app/job_workers.h"
#include "cards/browser_search.h"
#include "cards/card_kinds.h"
#include "panels/panel_lines.h"
#include "panels/section_header.h"
#include "panels/spinner.h"
#include "panels/ui_fonts.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr float gap_before_grid = 2.0f;
constexpr float cell_gap = 4.0f;  // between the grid's cells, both ways
const ImVec2 least_cell{94.0f, 24.0f};
// The cells' side margin: narrower than other buttons', so that the longest title fits a cell
// of the left panel.
constexpr float cell_side_margin = 4.0f;

}  // namespace

void cards_section(std::optional<std::string>& chosen, EditorApp& app, GuiCtx& ctx) {
    if (!section_header(ctx, cards_section_title, "Charts, numbers, tables and more")) return;
    wrapped_note("Laid out and animated for you.", TextStyle::small, text_colour(TextTone::weak));
    vertical_gap(gap_before_grid);
    card_kind_grid(chosen);
    // Asked before the browser search: while the job is listed, the spinner replaces the button,
    // so a second click can't start another download.
    if (task_listed(app, cards_job_key)) {
        card_engine_progress(ctx);
        return;
    }
    if (browser_available()) return;
    wrapped_note(
        "Cards use Chrome, Edge or Chromium. None was found, so Tavrolin can fetch its own (about "
        "110 MB, once).",
        TextStyle::small, text_colour(TextTone::weak));
    if (ImGui::Button(ui_text("⬇ Get the card engine"))) start_card_engine_download(app, ctx);
}

void card_kind_grid(std::optional<std::string>& chosen) {
    // Two equal columns across the room, each at least the least cell.
    const float width =
        std::max(least_cell.x, (ImGui::GetContentRegionAvail().x - cell_gap) / 2.0f);
    // With 208 points of room each cell is (208 - 4) / 2 = 102 wide; below 192 points of room the
    // cells stay at 94.
    const ImVec2 cell(width, least_cell.y);
    std::string& label = frame_string();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(cell_gap, cell_gap));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(cell_side_margin, ImGui::GetStyle().FramePadding.y));
    for (std::size_t k = 0; k < CARD_KINDS.size(); ++k) {
        const CardKind& kind = CARD_KINDS[k];
        // Odd entries join the row of the one before: 0 and 1 share the first row, 2 starts the
        // second.
        if (k % 2 == 1) ImGui::SameLine();
        label.assign(kind.icon);
        label += ' ';
        label += kind.title;
        if (ImGui::Button(ui_text(label), cell)) chosen.emplace(kind.key);
        hover_text(kind.about);
    }
    ImGui::PopStyleVar(2);
}

void card_engine_progress(GuiCtx& ctx) {
    small_spinner_row(ctx, "Getting the card engine…");
}

}  // namespace tav
