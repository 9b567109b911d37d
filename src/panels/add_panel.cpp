/*
 * Draws the panel for adding things to the board and carries out what is picked in it. Each frame
 * starts with empty choices; a section fills its own while it is drawn, and add_panel acts on it
 * after that section's call has returned. The text and picture buttons bypass the choices and act
 * on the press itself.
 */
#include "panels/add_panel.h"

#include <cstddef>
#include <string_view>

#include <imgui.h>

#include "app/add_choices.h"
#include "app/add_items.h"
#include "app/dialog_workers.h"
#include "app/editing_layout.h"
#include "panels/buttons.h"
#include "panels/card_section.h"
#include "panels/library_panel.h"
#include "panels/panel_lines.h"
#include "panels/section_header.h"
#include "panels/snippet_chooser.h"
#include "panels/ui_fonts.h"
#include "panels/ui_text.h"
#include "panels/vector_section.h"

namespace tav {
namespace {

const ImVec2 least_add_button{94.0f, 30.0f};
constexpr const char* snippet_menu_id = "snippet_menu";

// The add panel's window, as begin_panel_window names it.
const char* add_panel_window() {
    // The enum's value is the index, so the table's order has to follow the enum's.
    return editing_panels[static_cast<std::size_t>(EditingPanel::add_panel)].id.data();
}

// "✚ Add a snippet…" and, under it while open, the snippet menu.
void snippet_menu(std::optional<std::string>& chosen) {
    // OpenPopup and BeginPopup have to use the same name at the same level of ImGui's ID stack, or
    // the menu would not show.
    if (ImGui::Button(ui_text("✚ Add a snippet…"))) ImGui::OpenPopup(snippet_menu_id);
    hover_text(
        "Adds a ready-made moment as a new shot after what's on the board, laid out for the "
        "video's shape");
    // Takes the button's rectangle as that of the last item, so no other widget may come between;
    // the menu hangs from the button's lower left corner.
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y));
    if (ImGui::BeginPopup(snippet_menu_id)) {
        snippet_chooser(chosen);
        ImGui::EndPopup();
    }
}

}  // namespace

void add_panel(EditorApp& app, GuiCtx& ctx) {
    AddChoices choices;
    ImGui::PushFont(ui_font(TextStyle::panel_title));
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::strong));
    ImGui::TextUnformatted(ui_text("Add to the board"));
    ImGui::PopStyleColor();
    ImGui::PopFont();

    ImGui::PushFont(ui_font(TextStyle::body));
    vertical_gap(4.0f);
    add_buttons(app, ctx);
    snippet_menu(choices.snippet);
    vertical_gap(6.0f);
    // Both sections keep their state in the window's own ID scope, where open_add_sections
    // finds it.
    cards_section(choices.card, app, ctx);
    if (choices.card) add_card(app, *choices.card);
    // The snippet was chosen in the menu further up, but it is inserted only here, once the cards
    // section has been drawn.
    if (choices.snippet) insert_chosen_snippet(app, ctx, *choices.snippet);
    vertical_gap(4.0f);
    vector_section(app, ctx, choices.sample);
    if (choices.sample) import_vector_picture(app, ctx, *choices.sample, std::nullopt);
    vertical_gap(6.0f);
    drawing_library_part(app, ctx, choices.drawing);
    if (choices.drawing) add_element(app, Drawing{*choices.drawing}, std::nullopt);
    ImGui::PopFont();
}

void add_buttons(EditorApp& app, GuiCtx& ctx) {
    // Kept in a variable because the label is both measured and drawn: the button grows past 94 by
    // 30 points when its text needs more.
    const char* text = ui_text("✚ Text");
    if (ImGui::Button(text, button_size(text, least_add_button))) add_text_item(app);
    ImGui::SameLine();
    const char* picture = ui_text("✚ Picture…");
    if (ImGui::Button(picture, button_size(picture, least_add_button)))
        start_picture_dialog(app, ctx);
}

// Reaches the sections by window and title alone, so drawing either one inside another ID scope
// would leave it closed.
void open_add_sections() {
    for (const std::string_view title : {cards_section_title, vector_section_title})
        open_window_section(add_panel_window(), title, true);
}

}  // namespace tav
