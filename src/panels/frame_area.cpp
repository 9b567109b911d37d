/*
 * Draws a background and outline behind widgets whose height is known only after they are laid
 * out. The content goes into the upper of two draw channels; the end call then measures it as one
 * group, draws the frame in the lower channel and merges the two. The returned FrameArea carries
 * the window's saved right limits across, so each begin needs its end in the same window.
 */
#include "panels/frame_area.h"

#include <imgui_internal.h>

#include "panels/ui_text.h"

namespace tav {

FrameArea begin_frame_area(const FrameLook& look) {
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    FrameArea area{.look = look,
                   .start = window.DC.CursorPos,
                   .right = ImGui::GetContentRegionMaxAbs().x,
                   .work_right = window.WorkRect.Max.x,
                   .content_right = window.ContentRegionRect.Max.x};
    // The content goes on top; the frame is drawn beneath it once its height is known.
    window.DrawList->ChannelsSplit(2);
    window.DrawList->ChannelsSetCurrent(1);
    window.WorkRect.Max.x = area.right - look.margin;
    window.ContentRegionRect.Max.x = area.right - look.margin;
    ImGui::SetCursorScreenPos(ImVec2(area.start.x + look.margin, area.start.y + look.margin));
    ImGui::BeginGroup();
    return area;
}

void end_frame_area(const FrameArea& area) {
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    // Comes before GetItemRectMax, which then reports the bounds of the whole group.
    ImGui::EndGroup();
    window.WorkRect.Max.x = area.work_right;
    window.ContentRegionRect.Max.x = area.content_right;
    const ImVec2 end(area.right, ImGui::GetItemRectMax().y + area.look.margin);
    window.DrawList->ChannelsSetCurrent(0);
    if (area.look.fill != 0)
        window.DrawList->AddRectFilled(area.start, end, area.look.fill, area.look.rounding);
    if (area.look.outline != 0) {
        window.DrawList->AddRect(area.start, end, area.look.outline, area.look.rounding, 0,
                                 area.look.outline_width);
    }
    window.DrawList->ChannelsMerge();
    // Back to the corner, so that the Dummy claims the frame with its margins and later widgets
    // start below it.
    ImGui::SetCursorScreenPos(area.start);
    ImGui::Dummy(ImVec2(end.x - area.start.x, end.y - area.start.y));
}

void wrapped_in_frame(std::string_view text, ImU32 colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(ui_text(text));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

}  // namespace tav
