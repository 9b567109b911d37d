#include "panels/settings_page.h"

namespace tav {

void project_settings_page(EditorApp&, GuiCtx&) {}
void shape_choice(GuiCtx&, Shape, std::optional<Shape>&) {}
void colour_choice_row(Rgb&) {}
bool open_settings_section(std::string_view) {
    return false;
}
void open_settings_sections() {}

}  // namespace tav
