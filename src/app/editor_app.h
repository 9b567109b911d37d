#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/board_drag.h"
#include "app/board_items.h"
#include "app/dialog_result.h"
#include "app/editor_records.h"
#include "app/panel_states.h"
#include "app/path_prompt.h"
#include "app/task_outcome.h"
#include "app/window_states.h"
#include "base/channel.h"
#include "base/geometry.h"
#include "board/board_textures.h"
#include "model/autosave_files.h"
#include "model/project.h"
#include "platform/child_process.h"
#include "platform/file_stamp.h"
#include "render/fonts/font_manager.h"

namespace tav {

// The editor's whole state, created once by create_editor_app and touched only by the window's
// thread. Times named "input time" are seconds of the window's input clock (GuiCtx::input_time).
// Workers never see it: they get copies and answer through channels.
struct EditorApp {
    // Document and history.
    Project project;
    Project committed;                // the project as of the last recorded undo step
    std::vector<Project> undo_stack;  // oldest first, at most max_undo_steps
    std::vector<Project> redo_stack;  // the most recently undone last
    std::optional<std::filesystem::path> path;
    std::optional<FileStamp> file_stamp;  // `path` as last read or written
    std::string file_sha256;              // the digest of its bytes then, when read or written
    bool unsaved = false;
    double last_file_check = 0;  // input time
    double last_autosave = 0;    // input time
    bool autosave_live = true;
    std::optional<AutosaveClaim> autosave_claim;   // this editor's autosave file, held until exit
    std::vector<RecoverableAutosave> recoverable;  // newest first

    // Selection and views.
    std::optional<std::size_t> selection;
    std::optional<std::size_t> timeline_drag;
    std::optional<BoardDrag> board_drag;  // the board view's gesture in progress
    Vec2 view_centre;
    float view_zoom = 1.0f;
    bool view_fitted = false;
    bool open_content_section = false;
    std::optional<uint64_t> fresh_item;  // the id of the item just added (fresh_item.h)
    BoardTextures textures;
    KeptBoardItems kept_items;  // the board view's items painted in earlier frames
    uint32_t frames = 0;
    std::optional<std::filesystem::path> screenshot;
    bool screenshot_asked = false;
    bool screenshot_taken = false;

    // The docked panels' own state.
    TimelineState timeline_state;
    LibraryState library_state;
    SettingsPageState settings_state;

    // Playback.
    bool playing = false;
    bool running = false;
    float play_time = 0.0f;
    std::optional<Shape> preview_shape;
    std::optional<Project> shape_preview_project;  // the project refitted to `preview_shape`
    std::optional<PlayerPlan> player_plan;         // what the playing frame paints from
    std::optional<ChildProcess> sound_preview;     // ffplay playing the soundtrack
    // While the soundtrack is mixed on a worker: the time its player is to start from.
    std::optional<float> sound_wanted_from;
    bool ffmpeg_found = false;
    bool ffplay_found = false;

    // Export.
    std::optional<ExportRun> export_run;  // `export` is a keyword

    // Jobs and messages. The editor keeps a sending end of each channel to clone for workers.
    Channel<DialogResult> dialogs = make_channel<DialogResult>();
    Channel<TaskOutcome> task_results = make_channel<TaskOutcome>();
    std::vector<Task> tasks;  // oldest first
    std::optional<std::string> status;
    double status_time = 0;  // input time
    std::optional<FileAction> pending_action;
    std::optional<PathPrompt> path_prompt;  // asked in place of a file dialog
    bool close_allowed = false;
    std::optional<std::pair<std::filesystem::path, std::optional<Vec2>>> pending_vector_import;

    // Floating windows, each with a state of its own (panels/floating_windows.h lists them).
    ExportWindow export_window;
    FontsWindow fonts_window;
    VoiceMusicWindow voice_music_window;
    AgentWindow agent_window;
    DirectorWindow director_window;
    TemplatesWindow templates_window;

    FontManager fonts;
};

}  // namespace tav
