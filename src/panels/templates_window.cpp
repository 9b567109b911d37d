#include "panels/templates_window.h"

namespace tav {

void templates_window(EditorApp&, GuiCtx&, bool&, TemplateRequests&) {}

}  // namespace tav
