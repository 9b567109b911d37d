#pragma once

#include <functional>

#include "app/editor_app.h"
#include "app/update.h"
#include "panels/editor_drawing.h"
#include "tests/panels/window_fixture.h"

namespace tav::test {

// Runs the editor's frame with its panels in the scripted window; `before` and `after` run around
// each frame's update, inside the frame, with the frame's number from 0.
inline WindowRun run_editor(EditorApp& app, const WindowScript& script,
                            const std::function<void(int frame)>& before = {},
                            const std::function<void(int frame)>& after = {}) {
    EditingPanelsState panels;
    const FrameDrawing drawing = editor_drawing(panels);
    int frame = 0;
    return run_scripted_window(
        [&](GuiCtx& ctx) {
            if (before) before(frame);
            update(app, ctx, drawing);
            if (after) after(frame);
            ++frame;
        },
        script, [&app] { app.textures = {}; });
}

}  // namespace tav::test
