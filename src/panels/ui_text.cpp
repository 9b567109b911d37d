#include "panels/ui_text.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "panels/panels_context.h"

namespace tav {
namespace {

// A string of the frame's pool: kept from frame to frame, so steady frames allocate nothing.
std::string& frame_text(PanelsContext& context) {
    if (context.frame_texts_used == context.frame_texts.size()) context.frame_texts.emplace_back();
    return context.frame_texts[context.frame_texts_used++];
}

bool is_stand_in(ImWchar c) {
    return c >= TextBridge::first_stand_in && c <= TextBridge::last_stand_in;
}

// ImGui drops typed private-use characters (some platforms send them for special keys), and so
// the stand-ins. While the field is active and this frame's typing holds one, the typing goes
// into the field's edit state here, in order, as ImGui would put it; ImGui then finds the edit
// state changed and writes it back to the buffer.
void type_stand_ins(ImGuiID id, int flags) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ImVector<ImWchar>& typed = g.IO.InputQueueCharacters;
    if (g.ActiveId != id || g.InputTextState.ID != id || g.ActiveIdIsJustActivated ||
        (flags & ImGuiInputTextFlags_ReadOnly) != 0 ||
        std::none_of(typed.begin(), typed.end(), is_stand_in)) {
        return;
    }
    for (const ImWchar c : typed)
        if (c >= 0x20 && c != 0x7F) g.InputTextState.OnKeyPressed(c);
    typed.resize(0);
}

// Selects the words of field `id` when it just took the focus that select_words_on_focus asked
// for. ImGui selects them itself only in one-line fields focused by Tab.
void select_asked_words(ImGuiID id) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    PanelsContext& context = panels_context();
    if (g.ActiveId != id || !g.ActiveIdIsJustActivated ||
        ImGui::GetFrameCount() > context.select_words_until)
        return;
    context.select_words_until = -1;
    if (ImGuiInputTextState* state = ImGui::GetInputTextState(id)) state->SelectAll();
}

}  // namespace

const char* ui_text(std::string_view text) {
    PanelsContext& context = panels_context();
    std::string& out = frame_text(context);
    context.text.to_ui(text, out);
    return out.c_str();
}

std::string& frame_string() {
    std::string& text = frame_text(panels_context());
    text.clear();
    return text;
}

bool ui_input_text(const char* label, std::string& value, int flags, std::string_view hint) {
    PanelsContext& context = panels_context();
    std::string& shown = frame_text(context);
    context.text.to_ui(value, shown);
    const ImGuiID id = ImGui::GetID(label);
    type_stand_ins(id, flags);
    const bool changed = hint.empty()
                             ? ImGui::InputText(label, &shown, flags)
                             : ImGui::InputTextWithHint(label, ui_text(hint), &shown, flags);
    select_asked_words(id);
    if (!changed) return false;
    context.text.from_ui(shown, value);
    return true;
}

bool ui_input_multiline(const char* label, std::string& value, ImVec2 size, int flags,
                        std::string_view hint) {
    PanelsContext& context = panels_context();
    std::string& shown = frame_text(context);
    context.text.to_ui(value, shown);
    const ImGuiID id = ImGui::GetID(label);
    type_stand_ins(id, flags);
    const bool changed = ImGui::InputTextMultiline(label, &shown, size, flags);
    select_asked_words(id);
    // ImGui has no hint for a box of several lines: it is drawn over the empty box.
    if (!hint.empty() && shown.empty() && !ImGui::IsItemActive()) {
        const ImGuiStyle& style = ImGui::GetStyle();
        const ImVec2 at(ImGui::GetItemRectMin().x + style.FramePadding.x,
                        ImGui::GetItemRectMin().y + style.FramePadding.y);
        ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_TextDisabled),
                                            ui_text(hint));
    }
    if (!changed) return false;
    context.text.from_ui(shown, value);
    return true;
}

void select_words_on_focus() {
    panels_context().select_words_until = ImGui::GetFrameCount() + 1;
}

void add_typed_character(ImGuiIO& io, char32_t c) {
    io.AddInputCharacter(static_cast<unsigned int>(panels_context().text.to_ui(c)));
}

}  // namespace tav
