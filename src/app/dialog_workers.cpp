/*
 * Lets the user choose files without holding up the window's thread. Each starter builds a
 * DialogRequest and a function that turns the chosen path into its DialogResult. start_dialog runs
 * the dialog program on a detached thread with the two, or, when there is no such program, gives
 * them to the editor's own path field. Either way the function decides what kind of answer the
 * path becomes.
 */
#include "app/dialog_workers.h"

#include <exception>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/core.h>

#include "app/status_message.h"
#include "platform/file_dialog.h"
#include "platform/folders.h"
#include "platform/unicode.h"
#include "process/crash_report.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Passes a folder on only if it exists, so that an or_else chain can try the next candidate. With
// the error code, a path that can't be looked up counts as missing instead of throwing.
std::optional<fs::path> existing_folder(fs::path folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return std::nullopt;
    return folder;
}

// The folder of the project file; a bare file name lies in the current folder.
std::optional<fs::path> project_folder(const EditorApp& app) {
    if (!app.path) return std::nullopt;
    fs::path folder = app.path->parent_path();
    if (folder.empty()) folder = ".";
    return folder;
}

// Where the project, picture, music and hand dialogs start.
fs::path project_start_folder(const EditorApp& app) {
    // Only Documents is tested for existence; the project's folder is taken as it is.
    return project_folder(app)
        .or_else([] { return existing_folder(documents_dir()); })
        .value_or(".");
}

// The export starts in the project's folder only when the path names one; a bare file name falls
// through to Documents.
fs::path export_start_folder(const EditorApp& app) {
    const auto named_project_folder = [&]() -> std::optional<fs::path> {
        if (!app.path || !app.path->has_parent_path()) return std::nullopt;
        return app.path->parent_path();
    };
    // Videos comes first, so the project's folder counts only when there is no Videos folder.
    return existing_folder(videos_dir())
        .or_else(named_project_folder)
        .or_else([] { return existing_folder(documents_dir()); })
        .value_or(".");
}

// The editor's own field for the dialog's path: a save's proposed file in its start folder, or
// the start folder itself.
PathPrompt path_prompt_for(const DialogRequest& request,
                           std::function<DialogResult(fs::path)> make_result) {
    PathPrompt prompt{.kind = request.kind, .folder = request.start_folder};
    // Joining with "" adds a closing separator: "/tmp/films" is shown as "/tmp/films/", ready for
    // a name to be typed after it.
    const fs::path shown = request.kind == DialogKind::save
                               ? request.start_folder / request.proposed_name
                               : request.start_folder / "";
    // File names may hold bytes that aren't UTF-8, so the text shown can differ from the name on
    // disk.
    prompt.path = to_valid_utf8(shown.string());
    if (request.filter) {
        std::string patterns;
        // Extensions "png" and "jpg" under the name "Pictures" give "Pictures (.png, .jpg)".
        for (const std::string& extension : request.filter->extensions)
            patterns += (patterns.empty() ? "." : ", .") + extension;
        prompt.filter = fmt::format("{} ({})", request.filter->name, patterns);
        // The frames folder is a save without a filter, so no extension is set for it.
        if (request.kind == DialogKind::save && !request.filter->extensions.empty())
            prompt.extension = request.filter->extensions.front();
    }
    prompt.make_result = std::move(make_result);
    return prompt;
}

// Shows the dialog on a detached thread, which sends make_result(chosen path) and wakes the
// window; a cancel sends nothing and wakes nothing. Without a dialog program the editor asks in
// a field of its own; while it asks, no other dialog starts.
template <class MakeResult>
void start_dialog(EditorApp& app, GuiCtx& ctx, DialogRequest request, MakeResult make_result) {
    if (app.path_prompt) return;
    std::optional<DialogProgram> program = find_dialog_program();
    if (!program) {
        app.path_prompt = path_prompt_for(request, std::move(make_result));
        // No worker runs on this path to wake the window, so the frame that shows the field is
        // asked for here.
        repaint_now(ctx);
        return;
    }
    // The thread can outlive this call, so the closure owns all it uses and holds no reference to
    // `app` or `ctx`, which belong to the window's thread.
    auto worker = [program = std::move(*program), request = std::move(request),
                   results = app.dialogs.tx, waker = ctx.waker,
                   make_result = std::move(make_result)] {
        // An exception that leaves a thread's function ends the program, so each one is caught and
        // reported here.
        try {
            std::expected<std::optional<fs::path>, std::string> chosen =
                run_file_dialog(program, request);
            // Two layers: the outer error means the dialog failed, the inner empty value that the
            // user cancelled. The failure goes to stderr because the status message is part of the
            // editor's state, which this thread must not touch.
            if (!chosen) {
                fmt::print(stderr, "{}\n", chosen.error());
                return;
            }
            if (!*chosen) return;
            // Sent before the wake, so the woken window finds the answer waiting. The other way
            // round, it could drain an empty channel and leave the answer until some later frame.
            results.send(make_result(std::move(**chosen)));
            if (waker) waker->wake();
        } catch (...) {
            report_caught_exception(std::current_exception());
        }
    };
    // The std::thread constructor throws when the system can't start a thread. This is still the
    // window's thread, so the status message can be set.
    try {
        std::thread(std::move(worker)).detach();
    } catch (const std::system_error& error) {
        set_status_message(app, ctx,
                           fmt::format("Couldn't show the file dialog: {}.", error.what()));
    }
}

// No name is proposed: path_prompt_for reads it for a save only.
DialogRequest open_request(const EditorApp& app, DialogFilter filter) {
    return {.kind = DialogKind::open,
            .start_folder = project_start_folder(app),
            .filter = std::move(filter),
            .proposed_name = {}};
}

}  // namespace

bool file_name_has_extension(std::string_view name) {
    // In ".." the last '.' is at index 1, so the test below alone would take it for the start of
    // an extension.
    if (name.empty() || name == "..") return false;
    const std::size_t dot = name.rfind('.');
    // A last '.' at the start is the only one.
    return dot != std::string_view::npos && dot != 0;
}

fs::path with_extension_if_missing(fs::path path, std::string_view extension) {
    const fs::path name = path.filename();
    if (name.empty() || file_name_has_extension(name.native())) return path;
    // += appends plain text, where /= would add a separator: "clips/film" with "mp4" becomes
    // "clips/film.mp4", while "clips/film.avi" was returned unchanged above.
    path += ".";
    path += extension;
    return path;
}

void start_open_dialog(EditorApp& app, GuiCtx& ctx) {
    start_dialog(app, ctx, open_request(app, {"Tavrolin project", {"tavrodoc", "quorvel", "json"}}),
                 [](fs::path path) { return DialogResult(dialog_result::Open{std::move(path)}); });
}

void start_save_as_dialog(EditorApp& app, GuiCtx& ctx, std::optional<FileAction> then) {
    DialogRequest request{.kind = DialogKind::save,
                          .start_folder = project_start_folder(app),
                          .filter = DialogFilter{"Tavrolin project", {"tavrodoc"}},
                          .proposed_name = "My animation.tavrodoc"};
    // The chosen name may lack the extension, so it is added once the path is known. `then` is
    // copied along, as this call has returned by that time.
    start_dialog(app, ctx, std::move(request), [then](fs::path path) {
        return DialogResult(
            dialog_result::SaveAs{with_extension_if_missing(std::move(path), "tavrodoc"), then});
    });
}

void start_picture_dialog(EditorApp& app, GuiCtx& ctx) {
    start_dialog(
        app, ctx,
        open_request(app, {"Pictures, SVG and Lottie",
                           {"png", "jpg", "jpeg", "gif", "webp", "svg", "json", "lot"}}),
        [](fs::path path) { return DialogResult(dialog_result::Picture{std::move(path)}); });
}

void start_music_dialog(EditorApp& app, GuiCtx& ctx) {
    start_dialog(app, ctx,
                 open_request(app, {"Music", {"mp3", "wav", "ogg", "m4a", "flac", "aac"}}),
                 [](fs::path path) { return DialogResult(dialog_result::Music{std::move(path)}); });
}

void start_export_target_dialog(EditorApp& app, GuiCtx& ctx) {
    // For "films/intro.tavrodoc" the names offered are "intro.mp4", "intro.gif" or "intro frames".
    const std::string stem =
        app.path && app.path->has_filename() ? app.path->stem().string() : "My animation";
    DialogRequest request{.kind = DialogKind::save,
                          .start_folder = export_start_folder(app),
                          .filter = std::nullopt,
                          .proposed_name = stem + " frames"};
    // The frames choice names a folder: it gets no extension.
    std::string extension;
    if (app.export_window.kind == OutputKind::Mp4) {
        extension = "mp4";
        request.filter = DialogFilter{"MP4 video", {extension}};
    } else if (app.export_window.kind == OutputKind::Gif) {
        extension = "gif";
        request.filter = DialogFilter{"Animated GIF", {extension}};
    }
    if (!extension.empty()) request.proposed_name = stem + "." + extension;
    // `extension` is captured by copy because the path arrives after this function has returned.
    // Empty means a frames folder, whose path is left as chosen.
    start_dialog(app, ctx, std::move(request), [extension](fs::path path) {
        if (!extension.empty()) path = with_extension_if_missing(std::move(path), extension);
        return DialogResult(dialog_result::ExportTarget{std::move(path)});
    });
}

// Unlike start_picture_dialog, the answer replaces the drawing hand instead of adding an item, and
// "gif" isn't offered.
void start_hand_picture_dialog(EditorApp& app, GuiCtx& ctx) {
    start_dialog(
        app, ctx,
        open_request(app, {"Hand picture, SVG or Lottie",
                           {"png", "webp", "jpg", "jpeg", "svg", "json", "lot"}}),
        [](fs::path path) { return DialogResult(dialog_result::HandPicture{std::move(path)}); });
}

}  // namespace tav
