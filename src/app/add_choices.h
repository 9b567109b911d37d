#pragma once

#include <optional>
#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "model/project.h"

namespace tav {

// What the add panel's choices do, once chosen.

// "✚ Text": a text item "Your words here", size 56, font "Clean", at the spread point, selected,
// fresh (fresh_item.h), with the inspector asked to focus its text. Pending edits are recorded
// first and the adding is an undo step of its own.
void add_text_item(EditorApp& app);

// The card item of the kind `key` for `project`: a new card with the kind's defaults in the
// board's most used text font (empty without texts), as wide as the kind says (html's width for
// a kind without a row), measured as new_card_web says. None for a word that names no kind.
std::optional<Web> card_item(const Project& project, std::string_view key);

// Adds card_item as add_text_item adds its text, with the inspector asked to focus its first
// text. An unknown key adds nothing.
void add_card(EditorApp& app, std::string_view key);

// Inserts the snippet `key` as a new shot with every field at its default: pending edits are
// committed first; on failure its message becomes the status message; otherwise the new items are
// placed at whole units and finished (one undo step), the first is selected and fresh, the view
// moves onto it and its text is focused.
void insert_chosen_snippet(EditorApp& app, GuiCtx& ctx, std::string_view key);

}  // namespace tav
