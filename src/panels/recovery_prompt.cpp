/*
 * Draws the modal that offers back unsaved work and reports which button was pressed. The opener
 * wraps the body between the modal's begin and end, and the body ends with the buttons. `choice`
 * is written only on the frame of a click, so the caller's value stands otherwise.
 */
#include "panels/recovery_prompt.h"

#include <string>

#include <fmt/core.h>
#include <imgui.h>

#include "panels/modal_prompt.h"
#include "platform/unicode.h"

namespace tav {
namespace {

constexpr const char* recovery_prompt_id = "##recovery_prompt";
constexpr float recovery_prompt_width = 380.0f;

}  // namespace

void open_recovery_prompt(GuiCtx& ctx, const RecoveryTexts& texts, RecoveryChoice& choice) {
    if (!begin_modal_prompt(ctx, recovery_prompt_id, recovery_prompt_width)) return;
    recovery_window(texts, choice);
    end_modal_prompt();
}

void recovery_window(const RecoveryTexts& texts, RecoveryChoice& choice) {
    prompt_heading("Recover your work?");
    prompt_text(fmt::format(
        "Tavrolin closed unexpectedly. Unsaved changes to {} ({} items) were kept from {}.",
        texts.name, texts.items, texts.age));
    // A path's native bytes needn't be valid UTF-8, which ImGui's text expects, so they are
    // converted before they go into the sentence.
    if (texts.crash_report) {
        prompt_text(fmt::format("A crash report was saved to {}",
                                to_valid_utf8(texts.crash_report->native())),
                    TextTone::weak);
    }
    space_above_buttons();
    recovery_choice_buttons(choice);
}

void recovery_choice_buttons(RecoveryChoice& choice) {
    if (primary_button("Recover")) choice = RecoveryChoice::Recover;
    ImGui::SameLine();
    if (ImGui::Button("Discard")) choice = RecoveryChoice::Discard;
}

}  // namespace tav
