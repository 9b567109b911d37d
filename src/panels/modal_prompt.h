#pragma once

#include <string_view>

#include "app/gui_ctx.h"
#include "panels/buttons.h"  // primary_button, for the answer the question leads to
#include "panels/ui_fonts.h"

namespace tav {

// The frame of the editor's modal questions: centred in the window over a dimmed backdrop, a
// fixed width, the height of its body, no title bar, and no way to move, resize or dismiss it but
// its own buttons (a click beside it and Escape do nothing).

// Opens the modal `id` unless it is open and begins it. ImGui measures a new popup in a hidden
// frame first, so opening asks for another frame. True while it shows: the caller draws the body,
// then calls end_modal_prompt.
bool begin_modal_prompt(GuiCtx& ctx, const char* id, float width);
void end_modal_prompt();

// The question in strong text of the heading size.
void prompt_heading(std::string_view text);

// Text wrapped at the body's width.
void prompt_text(std::string_view text, TextTone tone = TextTone::normal);
void prompt_text(std::string_view text, ImU32 colour);

// 8 points of space above the button row, on top of the usual spacing.
void space_above_buttons();

}  // namespace tav
