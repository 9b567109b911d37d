#include "panels/fonts_window.h"

namespace tav {

void fonts_window(EditorApp&, GuiCtx&, bool&, FontsFrame&) {}

}  // namespace tav
