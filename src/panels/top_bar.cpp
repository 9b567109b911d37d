#include "panels/top_bar.h"

#include <optional>

#include <imgui.h>

#include "app/edit_history.h"
#include "app/file_actions.h"
#include "app/job_start.h"
#include "app/playback.h"
#include "app/same_project.h"
#include "model/timing.h"
#include "panels/buttons.h"
#include "panels/row_place.h"
#include "panels/status_strip.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr float mark_gap = 8.0f;  // after the product mark
constexpr float tall_button_height = 30.0f;
const ImVec2 play_button_least{84.0f, tall_button_height};
constexpr const char* file_menu_id = "file_menu";

// One of the row's buttons. A disabled one is greyed and never acts, however it is activated.
struct RowButton {
    const char* text = "";
    const char* hover = nullptr;
    float least_height = 0.0f;
    bool enabled = true;
    bool strong = false;
};

// The button at the row's next place; true when clicked.
bool row_button(RowPlace& row, const RowButton& button) {
    const char* label = ui_text(button.text);
    const ImVec2 size = button_size(label, ImVec2(0.0f, button.least_height));
    place_next(row, size);
    ImGui::BeginDisabled(!button.enabled);
    if (button.strong) ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::strong));
    const bool clicked = ImGui::Button(label, size);
    if (button.strong) ImGui::PopStyleColor();
    if (button.hover != nullptr && ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", ui_text(button.hover));
    ImGui::EndDisabled();
    return clicked && button.enabled;
}

void product_mark(RowPlace& row) {
    ImGui::PushFont(ui_font(TextStyle::title));
    const char* mark = ui_text("✏ Tavrolin");
    place_next(row, ImGui::CalcTextSize(mark));
    ImGui::PushStyleColor(ImGuiCol_Text, accent);
    ImGui::TextUnformatted(mark);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    row.x += mark_gap;
}

// New and Open ask about unsaved changes first: the save question takes the action over.
void new_or_open(EditorApp& app, GuiCtx& ctx, FileAction action) {
    commit_changes(app);
    if (app.unsaved) {
        app.pending_action = action;
    } else {
        run_file_action(app, ctx, action);
    }
}

// The File menu's entries. A click closes the menu, then acts.
void file_menu(EditorApp& app, GuiCtx& ctx) {
    if (ImGui::MenuItem(ui_text("New animation"))) new_or_open(app, ctx, FileAction::New);
    if (ImGui::MenuItem(ui_text("Open…"))) new_or_open(app, ctx, FileAction::Open);
    ImGui::Separator();
    if (ImGui::MenuItem(ui_text("Save   (Ctrl+S)"))) save_file(app, ctx, std::nullopt);
    if (ImGui::MenuItem(ui_text("Save as…"))) save_file_as(app, ctx, std::nullopt);
    ImGui::Separator();
    // Whatever the item count: the window itself says when there is nothing to export.
    if (ImGui::MenuItem(ui_text("Export video…"))) app.export_window_open = true;
    ImGui::Separator();
    // As the window's own close button: the frame asks about unsaved changes first.
    if (ImGui::MenuItem(ui_text("Quit"))) ctx.ask_close = true;
}

void file_button(RowPlace& row, EditorApp& app, GuiCtx& ctx) {
    if (row_button(row, {.text = "File"})) ImGui::OpenPopup(file_menu_id);
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y));
    if (ImGui::BeginPopup(file_menu_id)) {
        file_menu(app, ctx);
        ImGui::EndPopup();
    }
}

void history_buttons(RowPlace& row, EditorApp& app) {
    // An edit not yet recorded, such as text still being typed, can be undone at once.
    const bool can_undo = !app.undo_stack.empty() || !same_project(app.project, app.committed);
    if (row_button(row, {.text = "⟲ Undo", .hover = "Ctrl+Z", .enabled = can_undo})) undo(app);
    if (row_button(
            row, {.text = "⟳ Redo", .hover = "Ctrl+Shift+Z", .enabled = !app.redo_stack.empty()})) {
        redo(app);
    }
}

void play_buttons(RowPlace& row, EditorApp& app, const GuiCtx& ctx) {
    const bool has_items = !app.project.elements.empty();
    const char* play = ui_text("▶ Play");
    place_next(row, button_size(play, play_button_least));
    ImGui::BeginDisabled(!has_items);
    const bool play_clicked = primary_button(play, play_button_least);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Watch the whole animation (Space)");
    ImGui::EndDisabled();
    if (play_clicked && has_items) start_playback(app, ctx, 0.0f);

    if (app.selection && *app.selection < app.project.elements.size() &&
        row_button(row, {.text = "▶ From here",
                         .hover = "Play from the selected item",
                         .least_height = tall_button_height})) {
        start_playback(app, ctx, step_times(app.project.elements, *app.selection).step_start);
    }
    if (row_button(
            row,
            {.text = "⬇ Export video", .least_height = tall_button_height, .enabled = has_items})) {
        app.export_window_open = true;
    }
}

void window_buttons(RowPlace& row, EditorApp& app, GuiCtx& ctx) {
    if (row_button(row, {.text = "🎤 Voice & music",
                         .hover = "Local AI voice-overs and music, and what this computer can run",
                         .least_height = tall_button_height})) {
        app.voice_music_window_open = true;
        // Until the first report arrives, each opening asks for one.
        if (!app.machine_report) start_system_test(app, ctx);
    }
    if (row_button(row, {.text = "📋 Templates",
                         .hover = "Start a whole video from a ready-made structure: fill a short "
                                  "form, get every shot",
                         .least_height = tall_button_height,
                         .strong = true})) {
        app.templates_window_open = true;
    }
    if (row_button(row, {.text = "🎬 Director",
                         .hover = "Score this animation like an editor, and apply a cinematic "
                                  "polish in one click",
                         .least_height = tall_button_height,
                         .strong = true})) {
        app.director_window_open = true;
    }
    if (row_button(row, {.text = "🔌 Agents",
                         .hover = "Let a local AI agent build animations with this app (MCP)",
                         .least_height = tall_button_height})) {
        app.agent_window_open = true;
    }
}

// The rest of the row, right of the last button, holds the status strip; what does not fit in
// it is cut off at its left end rather than drawn over the buttons.
void status_area(const RowPlace& row, EditorApp& app, GuiCtx& ctx) {
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    const float top = ImGui::GetWindowPos().y + ImGui::GetWindowContentRegionMin().y;
    const float height = 2.0f * (row.middle - top);
    if (right - row.x < 1.0f) return;
    ImGui::SetCursorScreenPos(ImVec2(row.x, top));
    ImGui::BeginChild("status_strip", ImVec2(right - row.x, height), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                          ImGuiWindowFlags_NoBackground);
    status_strip(app, ctx);
    ImGui::EndChild();
}

}  // namespace

void top_bar(EditorApp& app, GuiCtx& ctx) {
    ImGui::PushFont(ui_font(TextStyle::body));
    RowPlace row = row_in_window(false);
    product_mark(row);
    file_button(row, app, ctx);
    row_separator(row, tall_button_height);
    history_buttons(row, app);
    row_separator(row, tall_button_height);
    play_buttons(row, app, ctx);
    row_separator(row, tall_button_height);
    window_buttons(row, app, ctx);
    status_area(row, app, ctx);
    ImGui::PopFont();
}

}  // namespace tav
