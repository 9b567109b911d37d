#pragma once

#include "app/editor_app.h"

namespace tav {

// Once, after the window's last frame: the sound stops, an unfinished export is handed over to
// background renders of the same project, the card engine's browser closes and this editor's
// autosave file goes. Every failure is dropped: there is no window left to tell.
void on_exit(EditorApp& app);

}  // namespace tav
