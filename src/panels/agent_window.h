#pragma once

#include <filesystem>
#include <optional>

#include "app/agent_step.h"
#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// The "Connect an AI agent" window's content for this frame: its body over the window's frame.
void agent_window(EditorApp& app, GuiCtx& ctx);

// The window's body, top to bottom, every text wrapping at its width: the explanation, the
// settings snippet in a read-only box of 7 rows and the local command in one of a row (both
// monospace, selectable, not editable) with their copy buttons, the always-on section with its
// switch and, while the service runs, the HTTP command and its copy button, the terminal line,
// the tip naming the project's file (`path`) when there is one, and the example request. The
// copy buttons set `frame.copy`, the switch `frame.service`.
void agent_window_body(GuiCtx& ctx, const std::optional<std::filesystem::path>& path,
                       AgentFrame& frame);

// The switch row: a spinner while a switch job runs (`busy`); else while the service runs "●
// Running" in green and "Turn off" (stop), otherwise "Keep running for agents" (start).
void agent_service_switch(GuiCtx& ctx, bool busy, bool running,
                          std::optional<ServiceSwitch>& action);

}  // namespace tav
