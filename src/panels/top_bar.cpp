#include "panels/top_bar.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include <imgui.h>

#include "app/edit_history.h"
#include "app/editing_layout.h"
#include "app/file_actions.h"
#include "app/playback.h"
#include "app/same_project.h"
#include "model/timing.h"
#include "panels/buttons.h"
#include "panels/floating_windows.h"
#include "panels/row_place.h"
#include "panels/status_strip.h"
#include "panels/turn_icons.h"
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
    std::string_view text{};
    std::string_view hover{};  // empty: none
    ImVec2 least{0.0f, 0.0f};
    bool strong = false;
    std::optional<TurnIcon> icon{};  // painted before the text
};

const RowButton file_entry{.text = "File"};
const RowButton undo_entry{.text = "Undo", .hover = "Ctrl+Z", .icon = TurnIcon::undo};
const RowButton redo_entry{.text = "Redo", .hover = "Ctrl+Shift+Z", .icon = TurnIcon::redo};
const RowButton play_entry{
    .text = "▶ Play", .hover = "Watch the whole animation (Space)", .least = play_button_least};
const RowButton from_here_entry{.text = "▶ From here",
                                .hover = "Play from the selected item",
                                .least = {0.0f, tall_button_height}};

RowButton opener_button(const WindowOpener& opener) {
    return {.text = opener.button,
            .hover = opener.hover,
            .least = {0.0f, tall_button_height},
            .strong = opener.strong};
}

// Calls `visit` with the opener of each window whose button stands in `group`, left to right.
template <typename Visit>
void for_each_opener(OpenerGroup group, Visit visit) {
    for (std::size_t order = 0; order < floating_windows.size(); ++order) {
        for (const FloatingWindow& window : floating_windows)
            if (window.opener.group == group && window.opener.order == order) visit(window.opener);
    }
}

ImVec2 entry_size(const RowButton& button) {
    const char* label = ui_text(button.text);
    return button.icon ? turn_icon_button_size(label, button.least)
                       : button_size(label, button.least);
}

// The button at the row's next place; true when clicked.
bool row_button(RowPlace& row, const RowButton& button, bool enabled = true) {
    const char* label = ui_text(button.text);
    const ImVec2 size = entry_size(button);
    place_next(row, size);
    ImGui::BeginDisabled(!enabled);
    if (button.strong) ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::strong));
    const bool clicked =
        button.icon ? turn_icon_button(label, *button.icon, size) : ImGui::Button(label, size);
    if (button.strong) ImGui::PopStyleColor();
    if (!button.hover.empty() && ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", ui_text(button.hover));
    ImGui::EndDisabled();
    return clicked && enabled;
}

bool from_here_shown(const EditorApp& app) {
    return app.selection && *app.selection < app.project.elements.size();
}

const char* mark_text() {
    return ui_text("✏ Tavrolin");
}

// How far the row reaches from its left edge, with the spacing after its last button: the same
// widgets top_bar places, in the body font.
float row_width(const EditorApp& app) {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    ImGui::PushFont(ui_font(TextStyle::title));
    float width = ImGui::CalcTextSize(mark_text()).x + spacing + mark_gap;
    ImGui::PopFont();
    const float separator = 1.0f + spacing;
    const auto add = [&](const RowButton& button) { width += entry_size(button).x + spacing; };
    add(file_entry);
    width += separator;
    add(undo_entry);
    add(redo_entry);
    width += separator;
    add(play_entry);
    if (from_here_shown(app)) add(from_here_entry);
    const auto add_opener = [&](const WindowOpener& opener) { add(opener_button(opener)); };
    for_each_opener(OpenerGroup::play, add_opener);
    width += separator;
    for_each_opener(OpenerGroup::windows, add_opener);
    return width;
}

const PanelSpec& top_bar_spec() {
    return editing_panels[static_cast<std::size_t>(EditingPanel::top_bar)];
}

// The row's height inside the panel's margins.
float row_height() {
    const PanelSpec& spec = top_bar_spec();
    return spec.size - spec.margins.top - spec.margins.bottom;
}

void product_mark(RowPlace& row) {
    ImGui::PushFont(ui_font(TextStyle::title));
    const char* mark = mark_text();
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
    for (const FloatingWindow& window : floating_windows) {
        const WindowOpener& opener = window.opener;
        if (!opener.menu_entry.empty() && ImGui::MenuItem(ui_text(opener.menu_entry)))
            opener.open(app, ctx);
    }
    ImGui::Separator();
    // As the window's own close button: the frame asks about unsaved changes first.
    if (ImGui::MenuItem(ui_text("Quit"))) ctx.ask_close = true;
}

void file_button(RowPlace& row, EditorApp& app, GuiCtx& ctx) {
    if (row_button(row, file_entry)) ImGui::OpenPopup(file_menu_id);
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y));
    if (ImGui::BeginPopup(file_menu_id)) {
        file_menu(app, ctx);
        ImGui::EndPopup();
    }
}

void history_buttons(RowPlace& row, EditorApp& app) {
    // An edit not yet recorded, such as text still being typed, can be undone at once.
    const bool can_undo = !app.undo_stack.empty() || !same_project(app.project, app.committed);
    if (row_button(row, undo_entry, can_undo)) undo(app);
    if (row_button(row, redo_entry, !app.redo_stack.empty())) redo(app);
}

void play_buttons(RowPlace& row, EditorApp& app, const GuiCtx& ctx) {
    const bool has_items = !app.project.elements.empty();
    const char* play = ui_text(play_entry.text);
    place_next(row, entry_size(play_entry));
    ImGui::BeginDisabled(!has_items);
    const bool play_clicked = primary_button(play, play_entry.least);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", ui_text(play_entry.hover));
    ImGui::EndDisabled();
    if (play_clicked && has_items) start_playback(app, ctx, 0.0f);

    if (from_here_shown(app) && row_button(row, from_here_entry)) {
        start_playback(app, ctx, step_times(app.project.elements, *app.selection).step_start);
    }
}

// The buttons of the windows in `group`; a click opens its window.
void window_buttons(RowPlace& row, EditorApp& app, GuiCtx& ctx, OpenerGroup group) {
    const bool has_items = !app.project.elements.empty();
    for_each_opener(group, [&](const WindowOpener& opener) {
        if (row_button(row, opener_button(opener), has_items || !opener.needs_items))
            opener.open(app, ctx);
    });
}

// The rest of the row, right of the last button, holds the status strip, and what does not fit
// there goes to the line below the row.
void status_area(const RowPlace& row, EditorApp& app, GuiCtx& ctx) {
    const ImVec2 window = ImGui::GetWindowPos();
    const float top = window.y + ImGui::GetWindowContentRegionMin().y;
    status_strip(app, ctx,
                 {.row_left = row.x,
                  .left = window.x + ImGui::GetWindowContentRegionMin().x,
                  .right = window.x + ImGui::GetWindowContentRegionMax().x,
                  .row_middle = row.middle,
                  .below_top = top + row_height()});
}

}  // namespace

float top_bar_height(const EditorApp& app, const GuiCtx& ctx) {
    const PanelSpec& spec = top_bar_spec();
    const float width = ctx.window_size.x - spec.margins.left - spec.margins.right;
    ImGui::PushFont(ui_font(TextStyle::body));
    const StripLayout layout = strip_layout(app, ctx.input_time, width - row_width(app), width);
    ImGui::PopFont();
    return spec.size + layout.below_height;
}

void top_bar(EditorApp& app, GuiCtx& ctx) {
    ImGui::PushFont(ui_font(TextStyle::body));
    RowPlace row = row_at_cursor(row_height());
    product_mark(row);
    file_button(row, app, ctx);
    row_separator(row, tall_button_height);
    history_buttons(row, app);
    row_separator(row, tall_button_height);
    play_buttons(row, app, ctx);
    window_buttons(row, app, ctx, OpenerGroup::play);
    row_separator(row, tall_button_height);
    window_buttons(row, app, ctx, OpenerGroup::windows);
    status_area(row, app, ctx);
    ImGui::PopFont();
}

}  // namespace tav
