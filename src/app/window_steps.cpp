/*
 * Runs the window's screenshot and closing logic through flags on the shared app and context. A
 * screenshot spans several calls: one asks for the picture, a later one finds it, saves it and
 * sets close_allowed, after which close_request_step returns at once.
 */
#include "app/window_steps_p.h"

#include <cstdio>
#include <expected>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fmt/core.h>

#include "app/edit_history.h"
#include "export/picture_file.h"

namespace tav {
namespace {

void save_window_picture(const std::filesystem::path& path, WindowPicture& picture) {
    if (path.has_parent_path()) {
        // With an error_code a folder that can't be made doesn't throw, and the save is tried
        // regardless.
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    // Alpha is each pixel's fourth byte: 3, 7, 11 and so on.
    for (std::size_t alpha = 3; alpha < picture.rgba.size(); alpha += 4)
        picture.rgba[alpha] = 255;
    const std::expected<void, std::string> saved =
        save_picture(path, picture.width, picture.height, picture.rgba);
    if (!saved) fmt::print(stderr, "{}\n", saved.error());
}

}  // namespace

void screenshot_step(EditorApp& app, GuiCtx& ctx) {
    if (!app.screenshot) return;
    repaint_now(ctx);
    if (app.screenshot_asked) {
        if (!ctx.screenshot || app.screenshot_taken) return;
        WindowPicture picture = std::move(*ctx.screenshot);
        ctx.screenshot.reset();
        save_window_picture(*app.screenshot, picture);
        app.screenshot_taken = true;
        app.close_allowed = true;
        ctx.close = true;
    } else if (app.frames >= screenshot_frame) {
        ctx.screenshot_wanted = true;
        app.screenshot_asked = true;
    }
}

void close_request_step(EditorApp& app, GuiCtx& ctx) {
    if (!ctx.close_requested || app.close_allowed) return;
    // Must come before unsaved is read, so that edits still pending count in the choice.
    commit_changes(app);
    if (app.unsaved) {
        ctx.cancel_close = true;
        app.pending_action = FileAction::Quit;
    } else {
        ctx.close = true;
    }
}

}  // namespace tav
