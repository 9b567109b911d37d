#include "panels/add_panel.h"

namespace tav {

void add_panel(EditorApp&, GuiCtx&) {}
void add_buttons(EditorApp&, GuiCtx&) {}
void open_add_sections() {}

}  // namespace tav
