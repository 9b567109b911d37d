#pragma once

#include "cli/command_line.h"

namespace tav {

// `--still` (with `still_out` present): draws the project named on the command line at `preview_at`
// seconds (0 when absent) into the picture `still_out`, `quality` pixels on the short side
// (still_quality's fallback when absent), in the shape that `shape` names or the project's own.
// Closes the card engine before it reports; a problem goes to standard error as one sentence.
// SIGINT and SIGTERM stop it (signal_stop.h) unless the picture is saved by then: "Cancelled.".
// Gives the exit code, 0 or 1, or 128 and the signal's number when a signal stopped it.
int run_still(const CommandLine& line);

}  // namespace tav
