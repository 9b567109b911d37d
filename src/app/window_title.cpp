#include "app/window_title.h"

#include <string_view>

#include "platform/unicode.h"

namespace tav {

std::string window_title(const EditorApp& app) {
    const std::string name = app.path ? app.path->filename().string() : std::string();
    std::string title;
    if (name.empty()) {
        title = "Untitled animation";
    } else {
        // The part before the last '.', unless that is the first character (".tavrodoc") or the
        // name is "..".
        const std::size_t dot = name.rfind('.');
        const bool stem = dot != std::string::npos && dot != 0 && name != "..";
        title = to_valid_utf8(std::string_view(name).substr(0, stem ? dot : name.size()));
    }
    if (app.unsaved) title += " \u2022";
    return title;
}

std::string full_window_title(const EditorApp& app) {
    return window_title(app) + " \u00b7 Tavrolin";
}

}  // namespace tav
