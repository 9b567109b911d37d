#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/floating_window.h"
#include "app/service_switch.h"
#include "base/channel.h"

namespace tav {

// The texts the "Connect an AI agent" window shows, made each frame it is open.
struct AgentTexts {
    std::string command;          // the program's own executable, or "tavrolin"
    std::string snippet;          // the eight-line MCP settings entry
    std::string local_command;    // "claude mcp add tavrolin -- … --mcp"
    std::string service_address;  // "http://127.0.0.1:{port}/mcp"
    std::string http_command;     // "claude mcp add --transport http tavrolin {address}"
};

// What the window is given for one frame, and what it asks for.
struct AgentFrame {
    AgentTexts texts;
    bool running = false;  // the service answered its last probe
    bool busy = false;     // a "service" job is listed
    std::optional<std::string> copy;
    std::optional<ServiceSwitch> service;
};

// The "Connect an AI agent" window's state.
struct AgentWindow {
    bool open = false;
    AgentFrame frame;     // kept for its texts' capacity
    std::string program;  // as relaunch_executable gave it for the texts, before the replacements
    uint16_t port = 0;    // the service port of the texts
    std::optional<bool> service_running;
    double service_checked_at = 0;  // input time
    // The answer of the service probe out on a worker thread, one at a time; `stale` once a
    // service job was listed while it was out, so its answer may predate the switch.
    std::optional<Receiver<bool>> service_probe;
    bool service_probe_stale = false;
};

// The texts for the executable `command` and the service port `port`.
AgentTexts agent_texts(const std::string& command, uint16_t port);

// The frame's agent window step, while open: the texts, the service state (probed on a worker at
// most every 3 s of input time), the window through `draw`, then the copy and the switch, then
// the open flag.
void agent_window_step(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw);

// Lists "service" with `label` and starts the switch's worker, unless a "service" job is listed.
void run_service_job(EditorApp& app, GuiCtx& ctx, std::string label, ServiceSwitch action);

}  // namespace tav
