#include "panels/launch_editor.h"

#include <memory>
#include <utility>

#include "app/create_editor_app.h"
#include "app/editor_exit.h"
#include "app/update.h"
#include "panels/editor_drawing.h"
#include "panels/window_runner.h"
#include "platform/file_dialog.h"

namespace tav {

int launch_editor(EditorLaunch launch) {
    // Made in the first frame, so a window that can't open claims no autosave file.
    std::unique_ptr<EditorApp> app;
    EditingPanelsState panels;
    const FrameDrawing drawing = editor_drawing(panels);
    WindowHooks hooks;
    hooks.frame = [&](GuiCtx& ctx) {
        if (!app) {
            app = create_editor_app(std::move(launch), [waker = ctx.waker] { waker->wake(); });
        }
        update(*app, ctx, drawing);
    };
    // The editor's textures belong to the window's store, which ends with the window. No file
    // dialog outlives the editor.
    hooks.exit = [&app] {
        close_open_dialogs();
        if (app) on_exit(*app);
        app.reset();
    };
    return run_window({}, hooks);
}

}  // namespace tav
