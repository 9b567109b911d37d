#include "panels/top_bar.h"

namespace tav {

void top_bar(EditorApp&, GuiCtx&) {}

}  // namespace tav
