#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/starter_project.h"
#include "model/project_file.h"
#include "tests/app/hand_filled_seam.h"
#include "tests/platform/test_files.h"

namespace tav::test {

// An editor on the starter project and the window seam it runs in, filled by hand: the test sets
// the clock and the inputs, and reads the requests.
struct EditorFixture : HandFilledSeam {
    EditorFixture() {
        app->project = starter_project();
        app->committed = app->project;
        ctx.window_size = {1360, 820};
    }

    // Starts the next frame's inputs at input time `time`, as the window runner does.
    GuiCtx& next_frame(double time) {
        ctx.input_time = time;
        ctx.repaint_at.reset();
        ctx.cancel_close = false;
        ctx.close = false;
        ctx.screenshot_wanted = false;
        ctx.ask_close = false;
        if (ctx.new_title) ctx.title = *std::exchange(ctx.new_title, std::nullopt);
        return ctx;
    }

    std::unique_ptr<EditorApp> app = std::make_unique<EditorApp>();
};

// Writes a project file of `items` rockets; gives its path.
inline std::filesystem::path write_project(const std::filesystem::path& path, std::size_t items) {
    Project project = new_project();
    for (std::size_t i = 0; i < items; ++i)
        project.elements.push_back(new_element(project, Drawing{"Rocket"}, {0, 0}));
    write_file(path, project_to_json(project).value());
    return path;
}

}  // namespace tav::test
