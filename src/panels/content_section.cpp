#include "panels/content_section.h"

namespace tav {

void content_section(EditorApp&, GuiCtx&, std::size_t, bool, std::string_view&) {}

}  // namespace tav
