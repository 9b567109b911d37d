#include "app/export_step.h"

#include "app/dialog_workers.h"
#include "app/editor_app.h"

namespace tav {

void export_window_step(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw) {
    ExportWindow& window = app.export_window;
    if (!window.open) return;
    window.choose = false;
    bool open = true;
    if (draw) draw(app, ctx, open);
    // The window gives way to the save dialog; a running export is not touched.
    if (window.choose) {
        open = false;
        start_export_target_dialog(app, ctx);
    }
    window.open = open;
}

}  // namespace tav
