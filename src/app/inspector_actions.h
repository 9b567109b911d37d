#pragma once

#include <cstddef>
#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "model/project.h"

namespace tav {

// The item inspector's action words: a widget that would change the item list, start a job or
// move the view records one while it is drawn, and the page carries it out after all its widgets.
namespace inspector_action {
inline constexpr std::string_view fonts = "fonts";      // open the Fonts window
inline constexpr std::string_view as_html = "as_html";  // turn the card into an html card
inline constexpr std::string_view show = "show";        // move the board view to the item's view
inline constexpr std::string_view narrate = "narrate";  // start the item's voice-over
inline constexpr std::string_view up = "up";            // swap with the item before
inline constexpr std::string_view down = "down";        // swap with the item after
inline constexpr std::string_view dup = "dup";          // duplicate the item
inline constexpr std::string_view del = "del";          // delete the item
}  // namespace inspector_action

// Carries out `word` for item `index`: an empty or unknown word does nothing, and so does an
// action on an index no longer in the item list ("up", "down" and "del" act on the selection).
void run_inspector_action(EditorApp& app, GuiCtx& ctx, std::size_t index, std::string_view word);

// "fonts": shows the Fonts window; the first time, also asks for the font list.
void open_fonts_window(EditorApp& app);

// "as_html": a card becomes an html card whose fields are exactly "html" (its page's body markup)
// and "css" (its page's style sheet; the font's rules stay the renderer's, from `font`), built
// from the card as it is now; `animate`, `font` and the item's size stay. Any other item is left
// alone.
void convert_card_to_html(Element& element);

// "up" (step -1) and "down" (step +1): swaps the selected item with its neighbour and selects it
// at its new place; nothing at either end or without a selection.
void move_selected_item(EditorApp& app, int step);

// "del": removes the selected item when the selection is in the list; clears the selection.
void delete_selected_item(EditorApp& app);

// "show": the board view takes the item's own camera, or the view fitted to it.
void show_item_view(EditorApp& app, GuiCtx& ctx, std::size_t index);

// "narrate": records the pending edit, then starts the item's voice-over job "narr:{id}",
// "Making the voice-over…", on a copy of its narration, unless that job runs already or the item
// has no narration.
void start_voice_over(EditorApp& app, GuiCtx& ctx, std::size_t index);

}  // namespace tav
