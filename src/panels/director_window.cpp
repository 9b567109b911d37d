#include "panels/director_window.h"

namespace tav {

void director_window(EditorApp&, GuiCtx&, bool&, const Review&, DirectorRequests&) {}

}  // namespace tav
