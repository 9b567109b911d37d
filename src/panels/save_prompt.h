#pragma once

#include "app/gui_ctx.h"
#include "app/prompt_choices.h"

namespace tav {

// The question before unsaved changes would be lost, as a modal 320 points wide. The button
// pressed this frame, if any, goes into `choice`.
void open_save_prompt(GuiCtx& ctx, SaveChoice& choice);

// Its body: the heading, the sentence, then the buttons.
void save_prompt(SaveChoice& choice);

// "Save" in the accent, "Don't save", "Cancel".
void save_prompt_buttons(SaveChoice& choice);

}  // namespace tav
