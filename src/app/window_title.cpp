#include "app/window_title.h"

#include <string_view>

#include "app/dialog_workers.h"
#include "platform/unicode.h"

namespace tav {

std::string window_title(const EditorApp& app) {
    const std::string name = app.path ? app.path->filename().string() : std::string();
    std::string title;
    if (name.empty()) {
        title = "Untitled animation";
    } else {
        // The part before the last '.': a name without an extension (".tavrodoc") stays whole.
        const std::size_t end = file_name_has_extension(name) ? name.rfind('.') : name.size();
        title = to_valid_utf8(std::string_view(name).substr(0, end));
    }
    if (app.unsaved) title += " \u2022";
    return title;
}

std::string full_window_title(const EditorApp& app) {
    return window_title(app) + " \u00b7 Tavrolin";
}

}  // namespace tav
