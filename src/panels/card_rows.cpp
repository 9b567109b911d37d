#include "panels/card_rows.h"

namespace tav {

void card_rows(EditorApp&, GuiCtx&, Element&, bool, std::string_view&) {}

void card_field_editor(const CardField&, Card&, bool) {}

void card_render_state(EditorApp&, GuiCtx&, const Element&) {}

}  // namespace tav
