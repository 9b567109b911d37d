#pragma once

#include <cstdint>
#include <string>

#include "app/service_switch.h"
#include "app/window_row.h"
#include "app/window_states.h"

namespace tav {

// The texts for the executable `command` and the service port `port`.
AgentTexts agent_texts(const std::string& command, uint16_t port);

// The frame's agent window step, while open: the texts, the service state (probed on a worker at
// most every 3 s of input time), the window through `draw`, then the copy and the switch, then
// the open flag.
void agent_window_step(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw);

// Lists "service" with `label` and starts the switch's worker, unless a "service" job is listed.
void run_service_job(EditorApp& app, GuiCtx& ctx, std::string label, ServiceSwitch action);

}  // namespace tav
