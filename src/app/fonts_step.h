#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/window_row.h"
#include "app/window_states.h"
#include "model/project.h"

namespace tav {

// The preview text when there is no text to show.
inline constexpr const char* default_font_sample = "Big ideas, simply drawn";

// The selected item when it is a text or a card item, with its font.
void font_target(const EditorApp& app, FontsFrame& frame);

// The first line of a text item's words (a carriage return before the line feed dropped), cut to
// its first 28 characters; default_font_sample when that is blank, and for any other item.
std::string font_sample(const Project& project, std::optional<std::size_t> target);

// The frame's Fonts window step, while open: the window through `draw`, then the chosen family
// made usable and given to the target, then the open flag as the window left it.
void fonts_window_step(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw);

}  // namespace tav
