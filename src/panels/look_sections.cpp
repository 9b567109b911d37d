/*
 * Draws the settings for the board's look, the camera, the motion and the voice and sound,
 * straight onto the project. The widgets get references to the project's fields, so a click
 * changes the project during the frame with no apply step. Rows that depend on a setting are
 * tested after its widget has run, which makes them appear or vanish in the same frame. Small
 * local helpers give the checkboxes, combos and volume slider a common form.
 */
#include "panels/look_sections.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include <imgui.h>

#include "app/settings_rules.h"
#include "model/enum_words.h"
#include "panels/enum_combo.h"
#include "panels/panel_lines.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr float board_look_combo_width = 150.0f;
constexpr float settings_combo_width = 220.0f;
// Half the 8 × 6 between the grid's widgets: ImGui pads each cell on both sides.
const ImVec2 look_grid_cell_padding{4.0f, 3.0f};

// Needs an open table around it, so call it between BeginTable and EndTable. ImGui doesn't show
// text from ## on; it serves as the combo's id.
void board_look_row(Texture& texture) {
    grid_row("Board");
    enum_combo("##texture", texture, board_look_combo_width);
}

void settings_checkbox(std::string_view label, bool& value, std::string_view hover = {}) {
    wrapped_checkbox(label, value);
    // Left out, the hover text is empty and the checkbox gets none, as with the vignette.
    if (!hover.empty()) hover_text(hover);
}

// The checkbox and, while it is on, the volume slider; the hover text covers both.
void sound_effects_row(bool& sfx, float& volume) {
    ImGui::BeginGroup();
    ImGui::Checkbox(ui_text("Sound effects"), &sfx);
    // Tested after the checkbox, so the slider follows it at once. Turning the effects off leaves
    // the volume as it was for the next time.
    if (sfx) {
        ImGui::SameLine();
        ImGui::SetNextItemWidth(-FLT_MIN);
        range_slider("##sfx_volume", volume, volume_range, "");
    }
    // Closing the group makes one item of the two widgets, and hover_text comes after it for that
    // reason. Without the group the last item would be the slider while the effects are on.
    ImGui::EndGroup();
    hover_text(
        "Marker scribbles while drawing, whooshes on camera moves, pops on bouncy entrances. Music "
        "ducks under the voice automatically.");
}

// The settings combos' width, narrower when the panel is: a combo wider than its row is cut at the
// panel's edge.
float settings_combo_room() {
    // With 300 points free the combo is 220 wide; with 180 free it is 180.
    return std::min(settings_combo_width, ImGui::GetContentRegionAvail().x);
}

}  // namespace

void look_section(Project& project) {
    // Pushed before the table begins, which is when ImGui reads the cell padding, and popped
    // outside the `if`, so that the style stack balances even when the table is not drawn.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, look_grid_cell_padding);
    if (ImGui::BeginTable("look_grid", 2, ImGuiTableFlags_SizingFixedFit)) {
        board_look_row(project.texture);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    settings_checkbox("Soft vignette (darker edges)", project.vignette);
}

void camera_settings_section(Project& project) {
    enum_combo("##camera_style", project.camera_style, settings_combo_room());
    settings_checkbox("Slow push-in while each item is on screen", project.camera_drift,
                      "A gentle zoom keeps every shot alive, like a documentary camera.");
    settings_checkbox(
        "Punch in on what's underlined, circled or highlighted", project.punch_in,
        "The camera pushes in as the emphasis lands, then eases back. Stronger in tall and "
        "square videos.");
}

void motion_section(Project& project) {
    enum_combo("##motion", project.motion, settings_combo_room());
}

void voice_sound_section(Project& project) {
    ImGui::PushStyleColor(ImGuiCol_CheckMark, accent);
    // The buttons come from the enum's table of words, so a pacing listed there gets its button
    // without a change here.
    for (const EnumWord<VoicePacing>& row : enum_words<VoicePacing>())
        if (ImGui::RadioButton(ui_text(row.label), project.voice_pacing == row.value))
            project.voice_pacing = row.value;
    ImGui::PopStyleColor();

    // Counted after the pacing buttons, so that choosing Wait hides the button at once.
    const std::size_t stretched = stretched_voice_pauses(project);
    // Offered for the Flow pacing alone, and just while at least one item still has a stretched
    // pause.
    if (project.voice_pacing == VoicePacing::Flow && stretched > 0) {
        std::string& remove = frame_string();
        voice_pause_button_text(stretched, remove);
        // The pauses go after this frame's label was written, so the count catches up in the next
        // frame. No widget comes between the button and hover_text, which keeps the hover text on
        // the button.
        if (ImGui::SmallButton(ui_text(remove))) remove_voice_pauses(project);
        hover_text("Items that were stretched to wait for their voice go back to a short pause.");
    }

    settings_checkbox("Captions from the voice-over", project.captions,
                      "Most social video is watched muted; captions keep people following along.");
    // The style is hidden while captions are off, not reset, so turning them on again brings back
    // the earlier choice.
    if (project.captions)
        enum_combo("##caption_style", project.caption_style, settings_combo_room());
    sound_effects_row(project.sfx, project.sfx_volume);
}

}  // namespace tav
