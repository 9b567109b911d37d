#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/geometry.h"

namespace tav {

struct EditorApp;
struct GuiCtx;

// Where a floating window stands in the editor's window. None can be dragged away.
enum class WindowAnchor : uint8_t {
    centre,       // centred, every frame
    centre_once,  // centred as it appears, then kept where it is while its size changes
    top_right,    // its top right corner at `WindowPlacement::corner`, every frame
};

// How big a floating window is.
enum class WindowSizing : uint8_t {
    first_size,   // its width and height as it first shows, then as the user resizes it
    body_height,  // its width and as high as its body as it first shows, and again whenever the
                  // body outgrows it; resizable
    fixed_width,  // its width and as high as its body, always; not resizable
};

// How a floating window stands: where, and how big.
struct WindowPlacement {
    WindowAnchor anchor;
    Vec2 corner{};  // top_right: of the window's top right corner from the editor window's, points
};
struct WindowSize {
    WindowSizing rule;
    float width;   // points
    float height;  // points; first_size only
};

inline constexpr WindowSize first_size(float width, float height) {
    return {WindowSizing::first_size, width, height};
}
inline constexpr WindowSize body_height(float width) {
    return {WindowSizing::body_height, width, 0.0f};
}
inline constexpr WindowSize fixed_width(float width) {
    return {WindowSizing::fixed_width, width, 0.0f};
}

struct WindowFlags {
    bool collapsible = false;
};

// Where a window's button stands in the top bar.
enum class OpenerGroup : uint8_t {
    none,     // no button: the window is opened from elsewhere
    play,     // after the play buttons
    windows,  // among the window buttons, right of the play buttons
};

// How the top bar opens a window: its button, and its entry in the File menu.
struct WindowOpener {
    OpenerGroup group = OpenerGroup::none;
    uint8_t order = 0;              // the button's place in its group, left to right
    std::string_view button{};      // the button's text
    std::string_view hover{};       // the button's tooltip; empty: none
    bool strong = false;            // the button's text in the strong tone
    bool needs_items = false;       // the button greyed while the board has no items
    std::string_view menu_entry{};  // in the File menu, whatever the board holds; empty: none
    // Opens the window, with what it starts as it opens.
    void (*open)(EditorApp& app, GuiCtx& ctx) = nullptr;
};

// Draws the window a step runs for, this frame: its frame as its row says and its content inside
// from its state in the editor; `open` is cleared by its close button.
using WindowDraw = std::function<void(EditorApp&, GuiCtx&, bool& open)>;

// One floating window of the editor, all it takes to show it: a row of the window table
// (panels/floating_windows.h). Its state is a member of EditorApp of its own type.
struct FloatingWindow {
    std::string_view title;
    WindowPlacement placement;
    WindowSize size;
    WindowFlags flags;
    // The frame's step, run in every editing frame: while the window is open it takes in what the
    // window shows, draws it once through `draw`, then carries out what was asked in it and
    // leaves the window open or closed.
    void (*step)(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw);
    // The window's content, drawn inside it from its state.
    void (*draw)(EditorApp& app, GuiCtx& ctx);
    WindowOpener opener{};
};

}  // namespace tav
