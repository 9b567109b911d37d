/*
 * Shows the path field as a modal prompt and turns this frame's input into a PathChoice. The typed
 * path is edited in place in the PathPrompt, so the caller reads it there once the choice is
 * Accept. Most frames give none.
 */
#include "panels/path_prompt.h"

#include <imgui.h>

#include "panels/modal_prompt.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr const char* path_prompt_id = "##path_prompt";
constexpr float path_prompt_width = 480.0f;

PathChoice path_prompt_body(PathPrompt& prompt) {
    const bool save = prompt.kind == DialogKind::save;
    PathChoice choice = PathChoice::none;
    prompt_heading(save ? "Save as" : "Open");
    prompt_text(save ? "There's no file dialog on this computer, so type where to save it."
                     : "There's no file dialog on this computer, so type the file's path.");
    // Typing replaces the whole path; a name alone goes in the folder shown.
    if (ImGui::IsWindowAppearing()) {
        // The focus request applies to the next widget, so it must come before the input field.
        // Made only as the window appears, it leaves the user free to move the focus afterwards.
        ImGui::SetKeyboardFocusHere();
        select_words_on_focus();
    }
    ImGui::SetNextItemWidth(-1.0f);
    ui_input_text("##path", prompt.path);
    // A field also loses focus through Tab or a click elsewhere; only when Enter is pressed in
    // that same frame does it count as an answer.
    if (ImGui::IsItemDeactivated() &&
        (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
         ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter))))
        choice = PathChoice::Accept;
    if (!prompt.filter.empty()) prompt_text(prompt.filter, TextTone::weak);
    if (!prompt.problem.empty()) prompt_text(prompt.problem, error_red);
    space_above_buttons();
    if (primary_button(save ? "Save" : "Open")) choice = PathChoice::Accept;
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) choice = PathChoice::Cancel;
    return choice;
}

}  // namespace

PathChoice open_path_prompt(GuiCtx& ctx, PathPrompt& prompt) {
    // The body and end_modal_prompt run only when the prompt was begun.
    if (!begin_modal_prompt(ctx, path_prompt_id, path_prompt_width)) return PathChoice::none;
    const PathChoice choice = path_prompt_body(prompt);
    end_modal_prompt();
    return choice;
}

}  // namespace tav
