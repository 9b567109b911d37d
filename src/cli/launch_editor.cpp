/*
 * Reports on standard error and gives 1, whatever launch it is handed.
 */
#include "cli/launch_editor.h"

#include <cstdio>

#include <fmt/core.h>

namespace tav {

int launch_editor(EditorLaunch) {
    fmt::print(stderr, "The editor isn't built yet; use --export or --still.\n");
    return 1;
}

}  // namespace tav
