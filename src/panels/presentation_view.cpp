#include "panels/presentation_view.h"

namespace tav {

void presentation_view(EditorApp&, GuiCtx&, const gfx::Rect&, PlayState&) {}

}  // namespace tav
