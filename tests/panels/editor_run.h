#pragma once

#include <functional>

#include "app/editor_app.h"
#include "app/update.h"
#include "panels/editor_drawing.h"
#include "tests/panels/window_fixture.h"

namespace tav::test {

// Runs the editor's frame with its panels in the scripted window; `before` and `after` run around
// each frame's update, inside the frame, with the frame's number from 0 and the frame's seam.
inline WindowRun run_editor_frames(EditorApp& app, const WindowScript& script,
                                   const std::function<void(int frame, GuiCtx& ctx)>& before,
                                   const std::function<void(int frame, GuiCtx& ctx)>& after) {
    EditingPanelsState panels;
    const FrameDrawing drawing = editor_drawing(panels);
    int frame = 0;
    return run_scripted_window(
        [&](GuiCtx& ctx) {
            if (before) before(frame, ctx);
            update(app, ctx, drawing);
            if (after) after(frame, ctx);
            ++frame;
        },
        script, [&app] { app.textures = {}; });
}

// As run_editor_frames, for hooks that need only the frame's number.
inline WindowRun run_editor(EditorApp& app, const WindowScript& script,
                            const std::function<void(int frame)>& before = {},
                            const std::function<void(int frame)>& after = {}) {
    return run_editor_frames(
        app, script,
        [&](int frame, GuiCtx&) {
            if (before) before(frame);
        },
        [&](int frame, GuiCtx&) {
            if (after) after(frame);
        });
}

}  // namespace tav::test
