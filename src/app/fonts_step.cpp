#include "app/fonts_step.h"

namespace tav {

void font_target(const EditorApp&, FontsFrame&) {}

std::string font_sample(const Project&, std::optional<std::size_t>) {
    return default_font_sample;
}

void fonts_window_step(EditorApp& app, GuiCtx& ctx, const FontsWindowHook& hook) {
    if (!app.fonts_window_open) return;
    FontsFrame frame;
    bool open = true;
    if (hook) hook(app, ctx, open, frame);
    app.fonts_window_open = open;
}

}  // namespace tav
