/*
 * Lays out the form for one template: its texts, a scrolling block of fields, and a footer with
 * the shape row, note and make button. Typed values go straight into the window's field map, while
 * a picked shape or a press of the button is only recorded in the requests. The footer's height is
 * kept in ImGui's window storage from one frame to the next, because the fields above it must be
 * sized before it is drawn.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include <imgui.h>

#include "direction/template_table.h"
#include "model/shape_texts.h"
#include "panels/buttons.h"
#include "panels/capped_scroll.h"
#include "panels/panel_lines.h"
#include "panels/templates_window.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr float template_form_gap = 6.0f;
constexpr float template_gap_before_make = 4.0f;
constexpr float template_fields_most_height = 380.0f;
constexpr float template_fields_least_height = 80.0f;
constexpr int template_lines_rows = 3;
const ImVec2 template_make_least{160.0f, 32.0f};

// A text box as wide as the column for one field's value.
void template_field_box(const CardField& field, std::string& value) {
    if (field.input.kind == FieldInput::Kind::Lines) {
        ui_input_multiline("##value", value, text_box_size(template_lines_rows), 0, field.hint);
    } else {
        // A width just below zero makes ImGui stretch the box to the right edge of the content.
        ImGui::SetNextItemWidth(-FLT_MIN);
        ui_input_text("##value", value, 0, field.hint);
    }
}

}  // namespace

void template_form_fields(const VideoTemplate& video_template,
                          std::map<std::string, std::string>& values) {
    const ImU32 strong = text_colour(TextTone::strong);
    for (const CardField& field : video_template.fields) {
        // Every box has the label "##value", so the field's key is what keeps their ImGui ids
        // apart. Both ends are passed because a string_view need not end in a null.
        ImGui::PushID(field.key.data(), field.key.data() + field.key.size());
        ImGui::PushFont(ui_font(TextStyle::small));
        ImGui::PushStyleColor(ImGuiCol_Text, strong);
        ImGui::TextUnformatted(ui_text(field.label));
        ImGui::PopStyleColor();
        ImGui::PopFont();
        std::string& key = frame_string();
        key.assign(field.key);
        auto found = values.find(key);
        // The box edits the map's own string, so a missing key gets an entry first. Adding entries
        // to a std::map doesn't move the others.
        if (found == values.end()) found = values.emplace(key, std::string()).first;
        template_field_box(field, found->second);
        ImGui::PopID();
    }
}

void template_shape_row(std::optional<Shape> chosen, Shape board_shape,
                        TemplateRequests& requests) {
    // Only affects what is drawn: the board's shape is not written back as a choice.
    const Shape shown = chosen.value_or(board_shape);
    ImGui::TextUnformatted(ui_text("Shape"));
    for (const ShapeTileTexts& texts : shape_tile_texts) {
        ImGui::SameLine();
        const bool selected = texts.shape == shown;
        const char* label = ui_text(texts.long_name);
        if (selected) ImGui::PushStyleColor(ImGuiCol_Text, on_accent);
        // Sized to its label, since a Selectable of default width would take the rest of the row
        // from the shapes after it.
        if (ImGui::Selectable(label, selected, 0, ImGui::CalcTextSize(label)))
            requests.picked_shape = texts.shape;
        // Tests the same `selected` as the push, which a click doesn't change, so the colour stack
        // stays balanced.
        if (selected) ImGui::PopStyleColor();
        hover_text(texts.uses);
    }
}

void template_form(EditorApp& app, TemplateRequests& requests) {
    const VideoTemplate* video_template = find_template(app.templates_window.key);
    if (video_template == nullptr) return;
    wrapped_note(video_template->title, TextStyle::title, text_colour(TextTone::strong));
    wrapped_note(video_template->description, TextStyle::body, text_colour(TextTone::weak));
    vertical_gap(template_form_gap);
    // The fields give up height so that the rows below them, as tall as they were last frame,
    // stay in the window without scrolling it.
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID footer_id = ImGui::GetID("footer");
    // The stored height is 0 on the first frame. With 600 points left and a footer of 150, room is
    // 450 and is capped at 380; with 200 left it is 50 and is raised to 80, and the content then
    // outgrows the window.
    const float room = ImGui::GetContentRegionAvail().y - storage.GetFloat(footer_id, 0.0f);
    const CappedScroll fields = begin_capped_scroll(
        "fields", 0.0f,
        std::clamp(room, template_fields_least_height, template_fields_most_height));
    if (fields.visible) template_form_fields(*video_template, app.templates_window.fields);
    end_capped_scroll(fields);
    const float footer_top = ImGui::GetCursorPosY();
    vertical_gap(template_form_gap);
    template_shape_row(app.templates_window.shape, app.project.shape, requests);
    wrapped_note(
        "Leave a field empty to skip that part. Every shot gets its camera, timing and a "
        "voice-over script.",
        TextStyle::small, text_colour(TextTone::weak));
    vertical_gap(template_gap_before_make);
    if (primary_button(ui_text("✨ Make my video"), template_make_least)) requests.make = true;
    hover_text("Replaces what's on the board. Undo brings it back.");
    // A difference of two cursor positions, so the window's scroll cancels out. A footer that
    // changes height, as when the note wraps anew, is allowed for one frame later.
    storage.SetFloat(footer_id, ImGui::GetCursorPosY() - footer_top);
}

}  // namespace tav
