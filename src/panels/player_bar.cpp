#include "panels/player_bar.h"

namespace tav {

void player_bar(EditorApp&, GuiCtx&, PlayState&) {}

}  // namespace tav
