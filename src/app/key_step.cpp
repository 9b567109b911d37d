#include "app/key_step.h"

namespace tav {

void key_step(EditorApp&, GuiCtx&) {}

}  // namespace tav
