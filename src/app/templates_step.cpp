#include "app/templates_step.h"

namespace tav {

void templates_window_step(EditorApp& app, GuiCtx& ctx, const TemplatesWindowHook& hook) {
    if (!app.templates_window_open) return;
    TemplateRequests requests;
    bool open = true;
    if (hook) hook(app, ctx, open, requests);
    run_template_requests(app, ctx, requests);
    if (!requests.make) app.templates_window_open = open;
}

void run_template_requests(EditorApp&, GuiCtx&, const TemplateRequests&) {}

}  // namespace tav
