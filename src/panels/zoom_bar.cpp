/*
 * Draws the zoom controls as a bordered child window over the board view and reports what was
 * clicked in this frame. The drawing code changes no zoom itself: it shows the value passed in and
 * hands back a request. The request starts neutral and changes only when a button is pressed.
 * Style, colour and font pushes wrap the row and are undone in reverse before returning.
 */
#include "panels/zoom_bar.h"

#include <array>
#include <string_view>

#include <fmt/format.h>
#include <imgui.h>

#include "panels/ui_fonts.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

// The two steps are reciprocal, 0.8 × 1.25 = 1, so one click each way returns to the same zoom.
constexpr float zoom_out_step = 0.8f;
constexpr float zoom_in_step = 1.25f;
constexpr float bar_rounding = 6.0f;
constexpr ImU32 bar_fill = IM_COL32(246, 246, 246, 235);
constexpr ImU32 bar_outline = IM_COL32(210, 210, 210, 255);
constexpr ImU32 zoom_label_colour = IM_COL32(60, 60, 60, 255);

}  // namespace

gfx::Rect zoom_bar_area(const gfx::Rect& board) {
    // Measured back from the bottom-right corner: a board ending at (1000, 700) gives a bar from
    // (830, 658) to (990, 690).
    const Vec2 min{board.max.x - zoom_bar_width - zoom_bar_inset,
                   board.max.y - zoom_bar_height - zoom_bar_inset};
    return {min, {min.x + zoom_bar_width, min.y + zoom_bar_height}};
}

ZoomRequest zoom_bar(const gfx::Rect& board, float view_zoom) {
    ZoomRequest request;
    const gfx::Rect area = zoom_bar_area(board);
    ImGui::SetCursorScreenPos(ImVec2(area.min.x, area.min.y));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, bar_fill);
    ImGui::PushStyleColor(ImGuiCol_Border, bar_outline);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, bar_rounding);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(zoom_bar_margin, zoom_bar_margin));
    // Buttons as high as the bar's inside, narrow enough for the row to fit its width.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(5.0f, 5.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(zoom_bar_spacing, zoom_bar_spacing));
    ImGui::BeginChild("zoom_bar", ImVec2(zoom_bar_width, zoom_bar_height), true,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PushFont(ui_font(TextStyle::body));
    const ImVec2 step_button(zoom_step_button_width, 0.0f);
    if (ImGui::Button(ui_text(" \u2212 "), step_button)) request.factor = zoom_out_step;
    ImGui::SameLine();
    const float label_x = ImGui::GetCursorPosX();
    // Level with the buttons' text.
    ImGui::AlignTextToFramePadding();
    ImGui::PushFont(ui_font(TextStyle::small));
    ImGui::PushStyleColor(ImGuiCol_Text, zoom_label_colour);
    std::array<char, 32> percent{};
    // format_to_n cuts at the buffer's size and adds no terminator, so the text's end comes from
    // `written.out`.
    const auto written = fmt::format_to_n(percent.data(), percent.size(), "{:.0f}%",
                                          static_cast<double>(view_zoom) * 100.0);
    const char* label = ui_text({percent.data(), written.out});
    // Centres the text in its fixed slot: 24 wide in 40 starts 8 past `label_x`.
    ImGui::SetCursorPosX(label_x + (zoom_label_width - ImGui::CalcTextSize(label).x) / 2.0f);
    ImGui::TextUnformatted(label);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    // An explicit offset replaces the usual item spacing, so the gap is added by hand.
    ImGui::SameLine(label_x + zoom_label_width + zoom_bar_spacing);
    if (ImGui::Button(" + ", step_button)) request.factor = zoom_in_step;
    ImGui::SameLine();
    if (ImGui::Button("Fit all")) request.fit = true;
    ImGui::PopFont();
    ImGui::EndChild();
    // The counts must match the five style variables and two colours pushed above.
    ImGui::PopStyleVar(5);
    ImGui::PopStyleColor(2);
    return request;
}

}  // namespace tav
