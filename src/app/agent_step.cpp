#include "app/agent_step.h"

namespace tav {

AgentTexts agent_texts(const std::string& command, uint16_t) {
    return AgentTexts{.command = command};
}

void agent_window_step(EditorApp& app, GuiCtx& ctx, const AgentWindowHook& hook) {
    if (!app.agent_window_open) return;
    AgentFrame frame;
    bool open = true;
    if (hook) hook(app, ctx, open, frame);
    app.agent_window_open = open;
}

void run_service_job(EditorApp&, GuiCtx&, std::string, ServiceSwitch) {}

}  // namespace tav
