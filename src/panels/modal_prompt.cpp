/*
 * Frames a modal question and styles its text. The caller calls begin_modal_prompt in each frame
 * the question stands, draws the body when it gives true and then calls end_modal_prompt.
 */
#include "panels/modal_prompt.h"

#include <cfloat>

#include <imgui.h>

#include "panels/ui_text.h"

namespace tav {
namespace {

const ImVec2 prompt_padding{16.0f, 14.0f};
constexpr float buttons_space = 8.0f;

}  // namespace

bool begin_modal_prompt(GuiCtx& ctx, const char* id, float width) {
    if (!ImGui::IsPopupOpen(id)) {
        ImGui::OpenPopup(id);
        repaint_now(ctx);
    }
    const ImGuiIO& io = ImGui::GetIO();
    // The pivot of one half puts the prompt's own middle on this point: (640, 400) in a 1280 × 800
    // window. Set in every frame, it follows a resized window.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x / 2.0f, io.DisplaySize.y / 2.0f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // Equal least and greatest widths fix the width, while the open height lets auto-resize fit
    // the body.
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.0f), ImVec2(width, FLT_MAX));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, prompt_padding);
    const bool shown = ImGui::BeginPopupModal(
        id, nullptr,
        ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
            ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    // The window has taken its padding by now; left pushed, it would reach windows begun inside
    // the body.
    ImGui::PopStyleVar();
    // Popped by end_modal_prompt, which must therefore not be called after a false result.
    if (shown) ImGui::PushFont(ui_font(TextStyle::body));
    return shown;
}

void end_modal_prompt() {
    ImGui::PopFont();
    ImGui::EndPopup();
}

void prompt_heading(std::string_view text) {
    ImGui::PushFont(ui_font(TextStyle::heading));
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::strong));
    ImGui::TextUnformatted(ui_text(text));
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

void prompt_text(std::string_view text, TextTone tone) {
    prompt_text(text, text_colour(tone));
}

void prompt_text(std::string_view text, ImU32 colour) {
    // The wrap is set in window points, so the text wraps the same in the hidden measuring frame.
    ImGui::PushTextWrapPos(ImGui::GetWindowWidth() - prompt_padding.x);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(ui_text(text));
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}

void space_above_buttons() {
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + buttons_space);
}

}  // namespace tav
