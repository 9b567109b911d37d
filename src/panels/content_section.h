#pragma once

#include <cstddef>
#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// The Content section's body for item `index`: the kind's own widgets (the drawing note, the text
// box with Letter size and Font, the picture and vector notes, the card rows), then the common
// rows. With `focus` the first text box takes the keyboard focus. The Font buttons set `action`
// to "fonts", "Edit as HTML" to "as_html".
void content_section(EditorApp& app, GuiCtx& ctx, std::size_t index, bool focus,
                     std::string_view& action);

}  // namespace tav
