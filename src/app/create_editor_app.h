#pragma once

#include <functional>
#include <memory>

#include "app/editor_app.h"
#include "app/editor_launch.h"

namespace tav {

// The editor's state at start, on the window's thread before the first frame: the starter project
// (or the project `launch` names, when it opens), ffmpeg and ffplay probed, the template form
// filled, and the screenshot and preview options applied. Unless a preview run (a screenshot or a
// preview time), the editor claims its autosave file and lists what earlier editors left for
// recovery, with or without a project. Never fails: every problem leaves its default. Font
// workers call `wake` when they report.
std::unique_ptr<EditorApp> create_editor_app(
    EditorLaunch launch, std::function<void()> wake = [] {});

}  // namespace tav
