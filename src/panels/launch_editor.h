#pragma once

#include "app/editor_launch.h"

namespace tav {

// Runs the editor window on the project and options of `launch` until it closes. Gives the exit
// code: 0 when the window closed, 1 with the reason on standard error when it couldn't run.
int launch_editor(EditorLaunch launch);

}  // namespace tav
