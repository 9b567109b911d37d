#include "app/inspector_actions.h"

namespace tav {

void run_inspector_action(EditorApp&, GuiCtx&, std::size_t, std::string_view) {}

void open_fonts_window(EditorApp&) {}

void convert_card_to_html(Element&) {}

void move_selected_item(EditorApp&, int) {}

void delete_selected_item(EditorApp&) {}

void show_item_view(EditorApp&, GuiCtx&, std::size_t) {}

void start_voice_over(EditorApp&, GuiCtx&, std::size_t) {}

}  // namespace tav
