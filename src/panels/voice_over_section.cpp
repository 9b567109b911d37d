/*
 * Draws the voice-over controls for one element and edits its narration in place. The section
 * opens an ID scope, gets a narration to edit, runs the four rows on it, and then lets an
 * untouched narration be dropped. The rows work on that one narration in order, so a model picked
 * in the first list already decides which voices the second one offers in the same frame. Making
 * the clip happens elsewhere: the button just writes an action name for the caller.
 */
#include "panels/voice_over_section.h"
#include "panels/ui_look.h"

#include <iterator>
#include <span>
#include <string>

#include <fmt/format.h>
#include <imgui.h>

#include "ai/model_catalogue.h"
#include "app/inspector_actions.h"
#include "app/inspector_rules.h"
#include "panels/buttons.h"
#include "panels/combo_box.h"
#include "panels/panel_lines.h"
#include "panels/ui_fonts.h"
#include "panels/ui_text.h"
#include "platform/unicode.h"

namespace tav {
namespace {

constexpr int narration_rows = 2;
constexpr float voice_box_width = 130.0f;
constexpr float voice_start_width = 70.0f;
// At this speed a drag of 20 points changes the start by about 1 second.
constexpr float voice_start_secs_per_point = 0.05f;

// The catalogue's voice model of `id`, or null for a music model or an id it doesn't hold.
const AiModel* catalogue_voice_model(std::string_view id) {
    for (const AiModel& model : ai_catalogue())
        if (!model.music && model.id == id) return &model;
    return nullptr;
}

void narration_box(Narration& narration) {
    ui_input_multiline("##narration", narration.text, text_box_size(narration_rows), 0,
                       "Words to speak while this item appears");
}

void voice_choice(Narration& narration) {
    const AiModel* current = catalogue_voice_model(narration.model);
    // The whole row: the models' titles are longer than a half row.
    if (begin_combo("##voice_model", current != nullptr ? current->title : "Choose a voice",
                    -FLT_MIN)) {
        for (const AiModel& model : ai_catalogue()) {
            if (model.music) continue;
            const bool selected = &model == current;
            if (ImGui::Selectable(ui_text(model.title), selected))
                choose_voice_model(narration, model.id);
            if (selected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    // Read after the model list, since picking a model there may have changed narration.model. A
    // model without named voices gets no second list.
    const std::span<const std::string_view> voices = model_voice_names(narration.model);
    if (voices.empty()) return;
    // A closed list returns here, because EndCombo belongs only to a combo that opened.
    if (!begin_combo("##voice", shown_voice(narration), voice_box_width)) return;
    for (const std::string_view voice : voices) {
        const bool selected = voice == narration.voice;
        if (ImGui::Selectable(ui_text(voice), selected)) narration.voice = voice;
        if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
}

void voice_clip_row(Narration& narration, std::string_view& action) {
    // Trimmed first, so a text of spaces alone leaves the button disabled.
    const bool has_words = !trim(narration.text).empty();
    if (enabled_button(ui_text("🎤 Make voice-over"), has_words)) action = inspector_action::narrate;
    hover_text(
        "Runs on this computer. The voice can run on over the next items; the animation never "
        "stops to wait.");
    if (!narration.audio) return;

    std::string& made = frame_string();
    fmt::format_to(std::back_inserter(made), "✔ {:.1f} s", narration.secs);
    const char* shown = ui_text(made);
    wrap_next(ImGui::CalcTextSize(shown).x, false);
    ImGui::PushStyleColor(ImGuiCol_Text, success_green);
    ImGui::TextUnformatted(shown);
    ImGui::PopStyleColor();
    const char* remove = ui_text("Remove");
    wrap_next(button_size(remove).x, false);
    // The clip file stays on disk.
    if (ImGui::Button(remove)) {
        // The clip and its length go together; the words, model and voice stay, so the clip can be
        // made again.
        narration.audio.reset();
        narration.secs = 0.0f;
    }
}

void voice_start_row(Narration& narration) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text("Start"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(voice_start_width);
    // AlwaysClamp holds typed values to the range too: 45 entered by keyboard becomes 30.0.
    ImGui::DragFloat("##voice_start", &narration.offset, voice_start_secs_per_point, -5.0f, 30.0f,
                     "%.1f s", ImGuiSliderFlags_AlwaysClamp);
    hover_text(
        "Seconds after this item starts appearing. Negative starts during the camera move. A long "
        "voice can span several items or slides.");
    const char* after = ui_text("after this item appears");
    // The small font is pushed before the measuring, so that the wrap uses the width the text is
    // drawn at.
    ImGui::PushFont(ui_font(TextStyle::small));
    wrap_next(ImGui::CalcTextSize(after).x, false);
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::weak));
    ImGui::TextUnformatted(after);
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

}  // namespace

void voice_over_section(Element& element, std::string_view& action) {
    // Each item's widgets have IDs of their own, so words being typed while the selection moves
    // never land in the next item's narration.
    ImGui::PushID(static_cast<int>(element.id));
    Narration& narration = narration_for_editing(element);
    narration_box(narration);
    voice_choice(narration);
    voice_clip_row(narration, action);
    voice_start_row(narration);
    // Comes after the last row, since the rows hold a reference to the narration that this call
    // may remove.
    drop_untouched_narration(element);
    ImGui::PopID();
}

}  // namespace tav
