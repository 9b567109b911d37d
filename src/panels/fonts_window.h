#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "app/editor_app.h"
#include "app/font_rows.h"
#include "app/fonts_step.h"
#include "app/gui_ctx.h"

namespace tav {

// The "Fonts" window's content for this frame: its body over the window's state, which keeps the
// category filter while the window is closed.
void fonts_window(EditorApp& app, GuiCtx& ctx);

// The window's body: the search row, the note on the catalogue, the hint without a target, and
// the rows that pass the search and `category` (an index into font_categories) in a scroll area
// filling the rest of the window.
void fonts_window_body(EditorApp& app, GuiCtx& ctx, std::size_t& category, FontsFrame& frame);

// The search field, 200 points wide, and the category menu, 130 points wide, on one row.
void fonts_search_bar(std::string& search, std::size_t& category);

// The rows of the current scroll area, 40 points apart plus the item spacing; only those in view
// are built. A click on one sets `frame.chosen` to its family.
void font_row_list(GuiCtx& ctx, const FontManager& fonts, std::span<const FontRow> rows,
                   FontsFrame& frame);

}  // namespace tav
