#pragma once

#include <string>
#include <string_view>

#include <imgui.h>

namespace tav {

// Dear ImGui text through the current context's text bridge (panels_context.h).

// `text` as ImGui shows it, valid until the frame ends: for labels and shown texts.
const char* ui_text(std::string_view text);

// An empty string of the frame's pool to make a text in, valid until the frame ends. Its memory is
// kept from frame to frame, so a steady frame's texts allocate nothing.
std::string& frame_string();

// A one-line text field editing `value`, showing `hint` while empty; true when the user changed it.
bool ui_input_text(const char* label, std::string& value, int flags = 0,
                   std::string_view hint = {});

// A text box of several lines, `size` as ImGui::InputTextMultiline takes it, editing `value`;
// `hint` shows in the empty box while it doesn't have the keyboard focus. True when the user
// changed it.
bool ui_input_multiline(const char* label, std::string& value, ImVec2 size, int flags = 0,
                        std::string_view hint = {});

// The text field that takes the keyboard focus this frame or the next starts with its words
// selected, so typing replaces them; for a focus the program gives (ImGui::SetKeyboardFocusHere).
void select_words_on_focus();

// A typed character from the window system, through the bridge into ImGui's input.
void add_typed_character(ImGuiIO& io, char32_t c);

}  // namespace tav
