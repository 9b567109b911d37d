/*
 * Builds the editor's start state in one pass, where later steps build on earlier ones. The
 * starter project goes in first and is copied to `committed`, so a launch that opens no project
 * begins without a pending edit. The tool probes and the launch options come after it, with the
 * autosave claim made before the launch's project is opened.
 */
#include "app/create_editor_app.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include <fmt/core.h>

#include "app/project_open.h"
#include "app/starter_project.h"
#include "direction/video_templates.h"
#include "export/probe_tool.h"
#include "model/autosave_files.h"
#include "model/shape_word.h"

namespace tav {
namespace {

// Claims this editor's autosave file, then lists the autosaves of editors that are gone.
void start_autosave(EditorApp& app) {
    const std::filesystem::path folder = ensure_autosave_folder();
    auto claim = claim_autosave_file(folder, getpid());
    if (claim) {
        app.autosave_claim = std::move(*claim);
    } else {
        fmt::print(stderr, "{}\n", claim.error());
    }
    // The claim comes first because its path is handed to the search; when claiming failed,
    // autosave_path() is passed instead.
    app.recoverable = find_recoverable_autosaves(
        folder, app.autosave_claim ? app.autosave_claim->path : autosave_path());
}

}  // namespace

std::unique_ptr<EditorApp> create_editor_app(EditorLaunch launch, std::function<void()> wake) {
    auto app = std::make_unique<EditorApp>();
    app->fonts = create_font_manager(std::move(wake));
    app->project = starter_project();
    app->committed = app->project;

    app->ffmpeg_found = probe_tool("ffmpeg");
    app->ffplay_found = probe_tool("ffplay");
    app->export_window.kind = app->ffmpeg_found ? OutputKind::Mp4 : OutputKind::Gif;

    app->templates_window.fields = template_examples(app->templates_window.key);
    app->screenshot = launch.screenshot_out;
    if (launch.quality) app->export_window.quality = *launch.quality;

    const bool preview_run = launch.screenshot_out || launch.preview_at;
    app->autosave_live = !preview_run;
    if (!preview_run) start_autosave(*app);

    if (launch.project) (void)open_project_file(*app, *launch.project);

    // Counts the items after the open above, so a project from the launch is the one measured.
    // Index 1 is the second item.
    if (launch.screenshot_out && app->project.elements.size() >= 2) app->selection = 1;

    // `shape` is read only along with a preview time; given alone it changes nothing.
    if (launch.preview_at) {
        app->playing = true;
        app->running = false;
        app->play_time = *launch.preview_at;
        if (launch.shape) app->preview_shape = parse_shape_word(*launch.shape);
    }
    return app;
}

}  // namespace tav
