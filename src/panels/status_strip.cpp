#include "panels/status_strip.h"

namespace tav {

void status_strip(EditorApp&, GuiCtx&) {}

}  // namespace tav
