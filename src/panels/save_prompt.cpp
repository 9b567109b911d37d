/*
 * Asks in a modal what to do with unsaved changes, drawing a heading, a sentence and three buttons
 * in one row. Without a click `choice` keeps the value the caller gave it.
 */
#include "panels/save_prompt.h"

#include <imgui.h>

#include "panels/modal_prompt.h"

namespace tav {
namespace {

constexpr const char* save_prompt_id = "##save_prompt";
constexpr float save_prompt_width = 320.0f;

}  // namespace

void open_save_prompt(GuiCtx& ctx, SaveChoice& choice) {
    // When the modal doesn't begin, neither its body nor its end may run.
    if (!begin_modal_prompt(ctx, save_prompt_id, save_prompt_width)) return;
    save_prompt(choice);
    end_modal_prompt();
}

void save_prompt(SaveChoice& choice) {
    prompt_heading("Save your changes first?");
    prompt_text("Your animation has changes that aren't saved yet.");
    space_above_buttons();
    save_prompt_buttons(choice);
}

void save_prompt_buttons(SaveChoice& choice) {
    if (primary_button("Save")) choice = SaveChoice::Save;
    ImGui::SameLine();
    if (ImGui::Button("Don't save")) choice = SaveChoice::DontSave;
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) choice = SaveChoice::Cancel;
}

}  // namespace tav
