/*
 * Sets the template list and the form side by side and draws a line between them. Both columns
 * work from the key in the window's state. A click in the list only fills in a request, so the key
 * stays the same for the whole frame and the form drawn after the list still agrees with it.
 */
#include "panels/templates_window.h"

#include <algorithm>
#include <string_view>

#include <imgui.h>

#include "panels/buttons.h"
#include "panels/capped_scroll.h"
#include "panels/panel_lines.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr float template_list_width = 220.0f;
constexpr float template_list_most_height = 500.0f;
const ImVec2 template_choice_least{210.0f, 26.0f};

void template_list_column(std::string_view key, TemplateRequests& requests) {
    const CappedScroll list =
        begin_capped_scroll("templates", template_list_width, template_list_most_height);
    if (list.visible) template_choice_list(key, requests);
    // Runs even when the list is not visible, to match the begin above.
    end_capped_scroll(list);
}

}  // namespace

void template_choice_list(std::string_view key, TemplateRequests& requests) {
    // Titles read from the left, as a list does.
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.0f, 0.5f));
    for (const VideoTemplate& video_template : VIDEO_TEMPLATES) {
        const bool selected = video_template.key == key;
        if (selected) {
            ImGui::PushStyleColor(ImGuiCol_Button, accent);
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered, accent);
            ImGui::PushStyleColor(ImGuiCol_Text, on_accent);
        } else {
            ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::strong));
        }
        const char* title = ui_text(video_template.title);
        if (ImGui::Button(title, button_size(title, template_choice_least)))
            requests.choose = std::string(video_template.key);
        // Must match the pushes above: button, hovered and text colours for the selected template,
        // the text colour alone for the others.
        ImGui::PopStyleColor(selected ? 3 : 1);
        hover_text(video_template.description);
    }
    ImGui::PopStyleVar();
}

void template_form_host(EditorApp& app, TemplateRequests& requests) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    template_list_column(app.templates_window.key, requests);
    ImGui::EndGroup();
    // Read here because the form's group becomes ImGui's last item further down.
    const float list_bottom = ImGui::GetItemRectMax().y;
    ImGui::SameLine();
    // The line between the columns runs down the taller of the two, so it is painted after both.
    const float line_x = ImGui::GetCursorScreenPos().x;
    // SameLine measures again from the list's right edge, not from the line: with a spacing of 8
    // the line stands 8 points past the list and the form 16, so the gap is even on both sides.
    ImGui::SameLine(0.0f, 2.0f * ImGui::GetStyle().ItemSpacing.x);
    ImGui::BeginGroup();
    template_form(app, requests);
    ImGui::EndGroup();
    const float bottom = std::max(list_bottom, ImGui::GetItemRectMax().y);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(line_x, top.y), ImVec2(line_x, bottom),
                                        ImGui::GetColorU32(ImGuiCol_Separator));
}

void templates_window(EditorApp& app, GuiCtx&) {
    ImGui::PushFont(ui_font(TextStyle::body));
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::normal));
    push_window_field_fill();
    template_form_host(app, app.templates_window.requests);
    // Two colours: the text colour pushed here and the one that push_window_field_fill leaves
    // pushed.
    ImGui::PopStyleColor(2);
    ImGui::PopFont();
}

}  // namespace tav
