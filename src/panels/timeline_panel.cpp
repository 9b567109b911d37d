#include "panels/timeline_panel.h"

namespace tav {

void timeline_panel(EditorApp&, GuiCtx&) {}

}  // namespace tav
