/*
 * Hangs the shared PanelsContext on ImGui's user pointers, so that panels can reach it and the
 * clipboard callbacks can convert text through its bridge in both directions.
 */
#include "panels/panels_context.h"

#include <imgui.h>

namespace tav {
namespace {

const char* bridged_clipboard_text(void* user_data) {
    auto& context = *static_cast<PanelsContext*>(user_data);
    const std::string system = context.read_clipboard ? context.read_clipboard() : std::string();
    // ImGui gets a bare pointer, so the converted text is kept in the context, where it outlives
    // this call.
    context.text.to_ui(system, context.clipboard);
    return context.clipboard.c_str();
}

void set_bridged_clipboard_text(void* user_data, const char* text) {
    auto& context = *static_cast<PanelsContext*>(user_data);
    std::string system;
    context.text.from_ui(text, system);
    if (context.write_clipboard) context.write_clipboard(system);
}

}  // namespace

void install_panels_context(ImGuiIO& io, PanelsContext& context) {
    io.UserData = &context;
    io.ClipboardUserData = &context;
    io.GetClipboardTextFn = bridged_clipboard_text;
    io.SetClipboardTextFn = set_bridged_clipboard_text;
}

PanelsContext& panels_context() {
    // Needs install_panels_context to have run for the current ImGui context, since the pointer is
    // used unchecked.
    return *static_cast<PanelsContext*>(ImGui::GetIO().UserData);
}

void begin_panels_frame(PanelsContext& context) {
    context.frame_texts_used = 0;
    context.panel_windows.clear();
    context.pointer.reset();
}

}  // namespace tav
