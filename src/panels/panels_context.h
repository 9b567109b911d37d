#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "panels/pointer_shape.h"
#include "panels/text_bridge.h"

struct ImFont;
struct ImGuiIO;

namespace tav {

class GlPainter;

// A combo box as a frame drew it: the choice, what its face showed of it in which font, and its
// box in window points, and whether any of the box was in view.
struct ShownCombo {
    std::string whole;
    std::string face;
    ImFont* font = nullptr;
    Vec2 min;
    Vec2 max;
    bool visible = false;
};

// What the panels share within one Dear ImGui context, reached through `io.UserData`: the text
// bridge with the texts it made this frame, the clipboard as the window system has it, the back
// end that draws painters (none in a headless context) and the pointer shape asked for.
struct PanelsContext {
    TextBridge text;
    // Texts handed to ImGui this frame; their memory is kept from frame to frame.
    std::deque<std::string> frame_texts;
    std::size_t frame_texts_used = 0;
    std::string clipboard;  // the clipboard's text as last handed to ImGui
    std::function<std::string()> read_clipboard;
    std::function<void(const std::string&)> write_clipboard;
    GlPainter* painter = nullptr;
    std::optional<PointerShape> pointer;  // this frame's, else ImGui's own
    int select_words_until = -1;  // the last ImGui frame in which a field taking focus selects all
    // This frame's panels by window name; the window may keep their pixels while their
    // drawing stays the same.
    std::vector<std::string_view> panel_windows;
    // While set (by tests), every combo box drawn is added to it.
    std::vector<ShownCombo>* shown_combos = nullptr;
};

// Makes `context` the current ImGui context's panels context and routes ImGui's clipboard through
// its text bridge. `context` outlives the ImGui context's use of it.
void install_panels_context(ImGuiIO& io, PanelsContext& context);

// The current ImGui context's panels context.
PanelsContext& panels_context();

// Starts a frame: the texts and panels of the last frame are let go and no pointer shape is
// asked for.
void begin_panels_frame(PanelsContext& context);

}  // namespace tav
