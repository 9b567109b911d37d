#include "panels/card_section.h"

namespace tav {

void cards_section(std::optional<std::string>&, EditorApp&, GuiCtx&) {}
void card_kind_grid(std::optional<std::string>&) {}
void card_engine_progress(GuiCtx&) {}

}  // namespace tav
