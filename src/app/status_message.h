#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// How long the status strip shows a message, in seconds of input time.
inline constexpr double status_message_secs = 5.0;

// Makes `text` the editor's one status message, replacing the last, timed from now.
void set_status_message(EditorApp& app, const GuiCtx& ctx, std::string&& text);

// The same with a borrowed text, which is copied.
template <class Text>
requires std::convertible_to<const Text&, std::string_view>
void set_status_message(EditorApp& app, const GuiCtx& ctx, const Text& text) {
    set_status_message(app, ctx, std::string(std::string_view(text)));
}

// The message while it is shown at input time `now` (for less than status_message_secs).
std::optional<std::string_view> shown_status(const EditorApp& app, double now);

}  // namespace tav
