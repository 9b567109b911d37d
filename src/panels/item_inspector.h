#pragma once

#include <cstddef>
#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// The inspector's sections, top to bottom.
inline constexpr std::string_view content_section_title = "Content";
inline constexpr std::string_view animation_section_title = "Animation";
inline constexpr std::string_view camera_section_title = "Camera";
inline constexpr std::string_view voice_over_section_title = "Voice-over";
inline constexpr std::string_view order_section_title = "Order";

// The item inspector's page for item `index` (< the item count) in the current window: the
// header, the five sections, the closing line, then the action a widget asked for. A focus
// request (`open_content_section`) is used up here: it opens Content and focuses its first text
// box.
void item_inspector(EditorApp& app, GuiCtx& ctx, std::size_t index);

// The header row: the orange badge with the item's number and its title in strong 16.
void inspector_header(const EditorApp& app, GuiCtx& ctx, std::size_t index);

// Opens the section `title`, or all five, for a window or benchmark that shows them open: call
// it after the frame's editor update, once the right panel exists. False while it doesn't.
bool open_inspector_section(std::string_view title);
void open_inspector_sections();

}  // namespace tav
