#pragma once

#include <cstddef>

#include "app/editor_app.h"
#include "model/project.h"

namespace tav {

// Undo and redo over whole-project snapshots. The panels edit `project` in place; a step is
// recorded when it differs from `committed` (same_project: NaN equals NaN).

inline constexpr std::size_t max_undo_steps = 200;

// Pushes a replaced project onto `undo_stack`, dropping the oldest entries past max_undo_steps.
// Every push onto the stack goes through here.
void push_undo_step(EditorApp& app, Project replaced);

// Records the pending edit as one step, if there is one: empties `redo_stack`, sets `unsaved`.
void commit_changes(EditorApp& app);

// Records the pending edit, then steps back once. A step that adds, removes or moves whole shots
// (another shape, other items, another own camera) leaves the board view to be fitted again.
void undo(EditorApp& app);

// Steps forward once; edits not yet recorded go onto `undo_stack` with the project they are in.
// Refits the board view as undo does.
void redo(EditorApp& app);

// Inserts a copy of the selected item right after it, with the next id, moved by (60, 60) and
// without an own camera, and selects it. Records nothing.
void duplicate_selected(EditorApp& app);

}  // namespace tav
