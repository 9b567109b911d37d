#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

// The start-at-login task of the agent service: an XDG autostart entry that a desktop login runs
// (a login over ssh starts nothing). Every caller (the `service` words, the status lines, the
// editor's switch) goes through login_task.

enum class LoginTaskUse {
    create,  // write the entry whole, replacing one that is there
    query,   // whether the entry is there and not switched off with Hidden=true
    remove,  // delete the entry; a missing one counts as removed
};

// Runs one use of the task; true when it was done (create, remove) or holds (query). Creating
// fails for a program path that the entry can't carry (see autostart_entry) or a failed write.
bool login_task(LoginTaskUse use);

// $XDG_CONFIG_HOME/autostart/tavrolin-service.desktop.
std::filesystem::path autostart_entry_path();

// The program as one argument of an Exec line: in double quotes, with ", `, $ and \ after a
// backslash, then every backslash doubled, as a desktop entry's string values escape it.
std::string desktop_exec_argument(std::string_view program);

// The entry that runs `program serve`. None for a path holding a newline or a "%" (GLib's
// launcher can't start a path holding "%%", its escape of "%"), or one that isn't valid UTF-8
// (the entry is UTF-8, and a path with replaced bytes would name another file).
std::optional<std::string> autostart_entry(std::string_view program);

// Whether an entry's text leaves it switched on: no Hidden=true in its [Desktop Entry] group.
bool autostart_entry_enabled(std::string_view entry);

}  // namespace tav
