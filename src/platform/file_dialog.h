#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tav {

// The system's file dialog, shown by a dialog program (zenity, else kdialog) run as a child in a
// process group of its own. Showing one blocks the calling thread until the user answers, so
// callers run it on a thread of their own.

enum class DialogKind : uint8_t {
    open,  // one existing file
    save,  // a file name to write, proposed_name offered
};

// A named list of extensions, without dots.
struct DialogFilter {
    std::string name;
    std::vector<std::string> extensions;
};

struct DialogRequest {
    DialogKind kind = DialogKind::open;
    std::filesystem::path start_folder;
    std::optional<DialogFilter> filter;
    std::string proposed_name;  // save only
};

enum class DialogProgramKind : uint8_t { zenity, kdialog };

// A dialog program as found on the thread that asks for a dialog. A close_open_dialogs call made
// after it was found keeps its dialog from showing, even when the dialog's own thread only starts
// it later.
struct DialogProgram {
    DialogProgramKind kind = DialogProgramKind::zenity;
    std::filesystem::path file;
    std::uint64_t closings = 0;  // close_open_dialogs calls made before it was found
};

// zenity in $PATH, else kdialog; none when neither is there.
std::optional<DialogProgram> find_dialog_program();

// Shows the dialog and waits for the answer: the chosen path, or none when the user cancelled,
// the answer was not one line (a path holding a line break can't come back), or the dialog was
// closed by close_open_dialogs. An error only when the program could not be started.
std::expected<std::optional<std::filesystem::path>, std::string> run_file_dialog(
    const DialogProgram& program, const DialogRequest& request);

// Kills every dialog still open (for the program's exit); their callers return as if cancelled.
// Safe from any thread.
void close_open_dialogs();

}  // namespace tav
