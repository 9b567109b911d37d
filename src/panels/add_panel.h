#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// What a section of the add panel chose this frame; at most one is filled, and each is acted on
// right after the section that filled it.
struct AddChoices {
    std::optional<std::string> snippet;           // a snippet key
    std::optional<std::string> card;              // a card kind key
    std::optional<std::filesystem::path> sample;  // a sample file
    std::optional<std::string> drawing;           // a drawing name
};

// The left panel's body while editing, in the current window: "Add to the board", the text and
// picture buttons, the snippet menu, the Cards and SVG & Lottie sections and the drawing library,
// whose list alone scrolls. Acts on the choice made in it.
void add_panel(EditorApp& app, GuiCtx& ctx);

// The row of "✚ Text" and "✚ Picture…".
void add_buttons(EditorApp& app, GuiCtx& ctx);

// Opens the Cards and SVG & Lottie sections, for a window or benchmark that shows them open: call
// it after the frame's editor update, once the add panel's window exists.
void open_add_sections();

}  // namespace tav
