#pragma once

// Runs the real window runner with events scripted at given frames, and compares the pictures it
// captures with pictures checked in under tests/panels/golden (TAV_UPDATE_GOLDEN=1 remakes them;
// look at them before committing). Needs a display: run through tools/with-display.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/gui_ctx.h"
#include "gfx/mesh.h"
#include "panels/window_runner.h"
#include "tests/gfx/golden.h"

namespace tav::test {

struct ScriptedEvent {
    int frame = 0;
    std::function<void(WindowEvents&)> act;
};

struct WindowScript {
    WindowSettings settings;
    std::vector<ScriptedEvent> events;
    std::vector<int> captures;  // frames whose picture is kept
    int last_frame = 30;        // the frame that closes the window if nothing closed it before
};

struct WindowRun {
    int exit_code = -1;
    int frames = 0;
    std::map<int, WindowPicture> pictures;  // by the frame they show, opaque
};

// `exit` runs after the last frame, while the window's textures live.
inline WindowRun run_scripted_window(const std::function<void(GuiCtx&)>& frame,
                                     const WindowScript& script,
                                     const std::function<void()>& exit = {}) {
    WindowRun run;
    std::map<int, int> asked;  // the frame that receives a picture, by the frame it shows
    WindowHooks hooks;
    hooks.script = [&](int number, WindowEvents& events) {
        for (const ScriptedEvent& event : script.events)
            if (event.frame == number) event.act(events);
    };
    hooks.frame = [&](GuiCtx& ctx) {
        const int number = run.frames++;
        if (ctx.screenshot && asked.contains(number)) {
            WindowPicture picture = std::move(*ctx.screenshot);
            for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
                picture.rgba[i] = 255;
            run.pictures[asked[number]] = std::move(picture);
        }
        frame(ctx);
        for (const int capture : script.captures) {
            if (capture == number) {
                ctx.screenshot_wanted = true;
                asked[number + 1] = number;
            }
        }
        if (number >= script.last_frame) ctx.close = true;
    };
    hooks.exit = exit;
    run.exit_code = run_window(script.settings, hooks);
    return run;
}

inline std::filesystem::path window_golden_path(const std::string& name) {
    return std::filesystem::path(TAV_SOURCE_DIR) / "tests/panels/golden" / (name + ".png");
}

// Pixels in `masks` (window pixels, for what differs from machine to machine) are not compared.
inline void expect_window_matches_golden(const std::string& name, const WindowPicture& picture,
                                         const std::vector<gfx::Rect>& masks = {}) {
    expect_matches_golden(window_golden_path(name), picture.width, picture.height, picture.rgba,
                          masks);
}

// Pixels that differ by more than 2 in some channel, within `rect`.
inline std::size_t differing_pixels(const WindowPicture& a, const WindowPicture& b,
                                    const gfx::Rect& rect) {
    std::size_t count = 0;
    for (auto y = static_cast<uint32_t>(rect.min.y); y < static_cast<uint32_t>(rect.max.y); ++y) {
        for (auto x = static_cast<uint32_t>(rect.min.x); x < static_cast<uint32_t>(rect.max.x);
             ++x) {
            const std::size_t at = (std::size_t{y} * a.width + x) * 4;
            for (std::size_t c = at; c < at + 3; ++c) {
                if (std::abs(a.rgba[c] - b.rgba[c]) > 2) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

}  // namespace tav::test
