#pragma once

#include "app/gui_ctx.h"
#include "app/path_prompt.h"
#include "app/prompt_choices.h"

namespace tav {

// The editor's own field for a file's path, as a modal 480 points wide: the heading, why it asks,
// the field (with the keyboard's focus and its words selected when it opens; Enter answers), what
// is asked for, the problem with the last answer in red, then "Save" or "Open" and "Cancel". Gives
// the answer of this frame, if any.
PathChoice open_path_prompt(GuiCtx& ctx, PathPrompt& prompt);

}  // namespace tav
