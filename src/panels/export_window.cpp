#include "panels/export_window.h"

namespace tav {

void export_window(EditorApp&, GuiCtx&, bool&, bool&) {}

}  // namespace tav
