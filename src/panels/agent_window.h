#pragma once

#include "app/agent_step.h"
#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// The "Connect an AI agent" window, centred, 560 wide at first, resizable, not collapsible: the
// settings snippet and the two commands with their copy buttons, and the always-on switch.
void agent_window(EditorApp& app, GuiCtx& ctx, bool& open, AgentFrame& frame);

}  // namespace tav
