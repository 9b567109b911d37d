/*
 * Turns starting the service at login on and off through one desktop autostart file, which is the
 * only record of the setting. login_task picks the action, and the three actions share
 * autostart_entry_path, so they work on the same file. Creating builds the text first and then
 * writes it, while querying reads the file back and scans its lines.
 */
#include "mcp/login_task.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "jobs/render_jobs.h"
#include "platform/atomic_file.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/unicode.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

bool create_autostart_entry() {
    // Built before the folder is touched, so a program path that can't be written as an entry
    // leaves the disk unchanged.
    const std::optional<std::string> entry = autostart_entry(relaunch_executable());
    if (!entry) return false;
    const fs::path path = autostart_entry_path();
    if (!ensure_private_dir(path.parent_path())) return false;
    return write_file_atomic(path, *entry).has_value();
}

bool autostart_entry_on() {
    const std::optional<std::string> entry = read_file_content(autostart_entry_path());
    return entry && autostart_entry_enabled(*entry);
}

bool remove_autostart_entry() {
    // A file that is already gone counts as removed, so removing twice succeeds. errno is looked
    // at only after remove has failed.
    return std::remove(autostart_entry_path().c_str()) == 0 || errno == ENOENT;
}

}  // namespace

bool login_task(LoginTaskUse use) {
    switch (use) {
        case LoginTaskUse::create:
            return create_autostart_entry();
        case LoginTaskUse::query:
            return autostart_entry_on();
        case LoginTaskUse::remove:
            return remove_autostart_entry();
    }
    return false;
}

fs::path autostart_entry_path() {
    return config_home_dir() / "autostart" / "tavrolin-service.desktop";
}

// Escapes twice, as an Exec value is unescaped first as a string and then as a quoted argument. A
// path a$b becomes "a\$b" in the first pass and "a\\$b" in the second; one backslash in the path
// ends up as four.
std::string desktop_exec_argument(std::string_view program) {
    std::string quoted = "\"";
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    escaped.reserve(quoted.size());
    for (const char c : quoted) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::optional<std::string> autostart_entry(std::string_view program) {
    // A line break would end the Exec line early, and a percent sign starts a field code there.
    if (program.find_first_of("\n%") != std::string_view::npos) return std::nullopt;
    if (to_valid_utf8(program) != program) return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tavrolin service\n"
           "Exec=" +
           desktop_exec_argument(program) +
           " serve\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

bool autostart_entry_enabled(std::string_view entry) {
    bool in_main_group = false;
    while (!entry.empty()) {
        const std::size_t end = std::min(entry.find('\n'), entry.size());
        const std::string_view line = trim(entry.substr(0, end));
        // The last line may have no line break, so the step is capped at what remains.
        entry.remove_prefix(std::min(end + 1, entry.size()));
        if (line.starts_with('[')) {
            in_main_group = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!in_main_group || equals == std::string_view::npos) continue;
        if (trim(line.substr(0, equals)) == "Hidden" && trim(line.substr(equals + 1)) == "true") {
            return false;
        }
    }
    return true;
}

}  // namespace tav
