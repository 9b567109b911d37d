/*
 * Draws a partial circle whose start angle is worked out afresh from the input clock on each call,
 * so no animation state is kept between frames.
 */
#include "panels/spinner.h"

#include <cmath>
#include <numbers>

#include <imgui.h>
#include <imgui_internal.h>

#include "panels/ui_fonts.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr float turns_per_sec = 1.0f;
constexpr float arc_turns = 0.7f;  // the share of the circle drawn
constexpr int arc_segments = 24;
constexpr float line_width = 2.0f;
constexpr double frame_secs = 1.0 / 30.0;  // smooth enough, and cheap while all cores export

}  // namespace

float spinner_size() {
    return ImGui::GetTextLineHeight();
}

void spinner(GuiCtx& ctx) {
    const float size = spinner_size();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImRect box(at, ImVec2(at.x + size, at.y + size));
    ImGui::ItemSize(box.GetSize());
    // A clipped spinner returns before asking for a repaint, so it causes no frames while out of
    // view.
    if (!ImGui::ItemAdd(box, 0)) return;
    repaint_after(ctx, frame_secs);
    constexpr float turn = 2.0f * std::numbers::pi_v<float>;
    // Whole turns are dropped before the cast to float: at 12.25 s the start is 0.25 of a turn.
    const float start = static_cast<float>(std::fmod(ctx.input_time * turns_per_sec, 1.0)) * turn;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // The stroke straddles its path, so a 16-point box takes a radius of 7 to keep the 2-point
    // line inside.
    list.PathArcTo(box.GetCenter(), (size - line_width) / 2.0f, start, start + arc_turns * turn,
                   arc_segments);
    list.PathStroke(ImGui::GetColorU32(ImGuiCol_Text), 0, line_width);
}

void small_spinner_row(GuiCtx& ctx, std::string_view text) {
    // Pushed before the spinner, which takes its size from the current font.
    ImGui::PushFont(ui_font(TextStyle::small));
    spinner(ctx);
    ImGui::SameLine();
    ImGui::TextUnformatted(ui_text(text));
    ImGui::PopFont();
}

}  // namespace tav
