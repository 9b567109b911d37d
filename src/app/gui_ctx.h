#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/waker.h"
#include "base/geometry.h"
#include "board/gui_context.h"

namespace tav {

// Keys the editor reads, by the window system's key codes (GLFW's).
namespace keys {
inline constexpr int space = 32;
inline constexpr int d = 'D';
inline constexpr int s = 'S';
inline constexpr int y = 'Y';
inline constexpr int z = 'Z';
inline constexpr int escape = 256;
inline constexpr int enter = 257;
inline constexpr int tab = 258;
inline constexpr int backspace = 259;
inline constexpr int delete_key = 261;
inline constexpr int right = 262;
inline constexpr int left = 263;
inline constexpr int down = 264;
inline constexpr int up = 265;
inline constexpr int page_down = 267;
}  // namespace keys

struct KeyPress {
    int key = 0;
    bool ctrl = false;
    bool shift = false;
};

// Files dropped on the window (an entry the system gave no path is empty), with the pointer where
// they were let go, in window points, when the window knows it.
struct DroppedFiles {
    std::vector<std::filesystem::path> paths;
    std::optional<Vec2> pointer;
};

// The window's picture: RGBA rows from the top, as the frame before it left it.
struct WindowPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

// What one editor frame learns from the window and asks of it. The window runner fills the inputs
// before the frame and carries out the requests after it; tests fill it by hand, with a clock of
// their own. Only the window's thread touches it.
struct GuiCtx {
    // Inputs.
    double input_time = 0;       // seconds since the window opened
    double frame_interval = 0;   // the last frame's own work, waits excluded
    Vec2 window_size;            // the window's inner size, in points
    bool text_focus = false;     // a text field held the keyboard focus last frame
    bool pointer_held = false;   // a pointer button is down
    std::vector<KeyPress> keys;  // this frame's shortcut presses, taken from the widgets
    bool close_requested = false;
    std::optional<DroppedFiles> dropped;
    std::optional<WindowPicture> screenshot;  // the picture asked for by `screenshot_wanted`
    std::string title;                        // the window's title now
    std::shared_ptr<Waker> waker;             // for workers: asks for a frame from any thread
    GuiContext& gui;                          // the thread's fonts and textures
    // Where `gui`'s fonts live, so a frame can make them anew when a family joins; none in tests
    // that keep their fonts.
    std::optional<FontContext>* font_slot = nullptr;

    // Requests, read after the frame.
    std::optional<double> repaint_at;   // input time of the earliest frame asked for
    bool cancel_close = false;          // keep the window open despite `close_requested`
    bool close = false;                 // close the window
    bool ask_close = false;             // a close request for the next frame, as the window's own
    bool screenshot_wanted = false;     // hand the window's picture to the next frame
    bool undo_past_text_field = false;  // Ctrl+Z goes to `keys` even while a text field has focus
    std::optional<std::string> new_title;
    std::optional<std::string> copied_text;  // for the clipboard
};

// Asks for another frame at once.
inline void repaint_now(GuiCtx& ctx) {
    ctx.repaint_at = ctx.input_time;
}

// Asks for a frame `seconds` from now, keeping an earlier request.
inline void repaint_after(GuiCtx& ctx, double seconds) {
    const double at = ctx.input_time + seconds;
    if (!ctx.repaint_at || at < *ctx.repaint_at) ctx.repaint_at = at;
}

}  // namespace tav
