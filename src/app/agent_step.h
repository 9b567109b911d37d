#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/editor_app.h"
#include "app/frame_drawing.h"
#include "app/gui_ctx.h"

namespace tav {

// The texts the "Connect an AI agent" window shows, made each frame it is open.
struct AgentTexts {
    std::string command;          // the program's own executable, or "tavrolin"
    std::string snippet;          // the eight-line MCP settings entry
    std::string local_command;    // "claude mcp add tavrolin -- … --mcp"
    std::string service_address;  // "http://127.0.0.1:{port}/mcp"
    std::string http_command;     // "claude mcp add --transport http tavrolin {address}"
};

enum class ServiceSwitch : uint8_t { start, stop };

// What the window is given for one frame, and what it asks for.
struct AgentFrame {
    AgentTexts texts;
    bool running = false;  // the service answered its last probe
    bool busy = false;     // a "service" job is listed
    std::optional<std::string> copy;
    std::optional<ServiceSwitch> service;
};

// The texts for the executable `command` and the service port `port`.
AgentTexts agent_texts(const std::string& command, uint16_t port);

// The frame's agent window step, while `agent_window_open`: the texts, the service state (probed
// on a worker at most every 3 s of input time), the window through `hook`, then the copy and the
// switch, then the open flag.
void agent_window_step(EditorApp& app, GuiCtx& ctx, const AgentWindowHook& hook);

// Lists "service" with `label` and starts the switch's worker, unless a "service" job is listed.
void run_service_job(EditorApp& app, GuiCtx& ctx, std::string label, ServiceSwitch action);

}  // namespace tav
