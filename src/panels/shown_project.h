#pragma once

#include "app/editor_app.h"
#include "model/project.h"

namespace tav {

// The project the player shows: the copy refitted to the chosen video shape once it exists for
// that shape, else the project itself (before the playing frame has made the copy, or without a
// choice).
const Project& shown_project(const EditorApp& app);

}  // namespace tav
