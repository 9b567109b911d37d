#pragma once

#include "app/gui_ctx.h"
#include "app/prompt_choices.h"

namespace tav {

// The offer of an earlier editor's autosave, as a modal 380 points wide. The button pressed this
// frame, if any, goes into `choice`.
void open_recovery_prompt(GuiCtx& ctx, const RecoveryTexts& texts, RecoveryChoice& choice);

// Its body: the heading, what was kept and when, the crash report's path in weak text when there
// is one, then the buttons.
void recovery_window(const RecoveryTexts& texts, RecoveryChoice& choice);

// "Recover" in the accent, "Discard".
void recovery_choice_buttons(RecoveryChoice& choice);

}  // namespace tav
