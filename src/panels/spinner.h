#pragma once

#include <string_view>

#include "app/gui_ctx.h"

namespace tav {

// The side of the spinner: the current font's line height.
float spinner_size();

// A turning arc in the text colour, spinner_size square at the cursor, for work whose end can't be
// foreseen. It turns with the input clock, and asks for the frames that show it turning.
void spinner(GuiCtx& ctx);

// A row of the spinner and `text`, both in small type.
void small_spinner_row(GuiCtx& ctx, std::string_view text);

}  // namespace tav
