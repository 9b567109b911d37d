#include "panels/agent_window.h"

namespace tav {

void agent_window(EditorApp&, GuiCtx&, bool&, AgentFrame&) {}

}  // namespace tav
