#include "app/add_choices.h"

namespace tav {

void add_text_item(EditorApp&) {}
void add_card(EditorApp&, std::string_view) {}
void insert_chosen_snippet(EditorApp&, GuiCtx&, std::string_view) {}

}  // namespace tav
