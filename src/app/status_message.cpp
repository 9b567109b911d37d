/*
 * Stores one message with its start time and checks its age on reading.
 */
#include "app/status_message.h"

#include <utility>

namespace tav {

void set_status_message(EditorApp& app, const GuiCtx& ctx, std::string&& text) {
    app.status = std::move(text);
    app.status_time = ctx.input_time;
}

std::optional<std::string_view> shown_status(const EditorApp& app, double now) {
    // Set at 10.0, it shows until just before 15.0.
    if (!app.status || now - app.status_time >= status_message_secs) return std::nullopt;
    return *app.status;
}

}  // namespace tav
