#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "export/export_records.h"

namespace tav {

// What `--export` runs: loads the project, renders one output per shape on this thread, one after
// another, and reports. Without a job, progress is one line redrawn on stderr and the result is
// written to stdout or stderr; with `job` (a background render) progress, cancel and the result go
// through the job's record and cancel marker instead, and the run first waits queued for its turn
// and a render slot (wait_for_render_slot), which it holds until it returns (a slot file that
// can't be replaced fails the run with its sentence); each output then takes its name only under
// the job's lock (lock_render_job) and when no cancel was asked, and the lock is held until the
// job's end is recorded, so a cancel acknowledged ends the job cancelled with nothing at the
// output's name. With several outputs those already in place stay. Every output's place
// is checked before the first is rendered (check_export_output). SIGINT and SIGTERM while rendering
// stop the run as a cancel does (signal_stop.h): "Cancelled.", the job recorded cancelled. Gives
// the exit code: 0 every output saved, 1 an output that cannot be written there, or cancelled or
// failed while rendering, 2 used wrongly (no project, a file that isn't one, a bad shape list), 128
// and the signal's number when a signal stopped it (130 for SIGINT, 143 for SIGTERM).
int run_cli_export(const std::optional<std::string>& project, const std::string& out,
                   uint32_t quality, const std::optional<std::string>& shapes,
                   const std::optional<std::string>& job);

// The reporter beside an export, until a stop is requested, which it answers at once: every
// 400 ms, without a job the progress line on stderr (once the total is known), with one the
// record's heartbeat and a look for its cancel marker, which sets `progress.cancel`. Without a job
// it ends the line with a newline.
void report_render_progress(const std::optional<std::string>& job, ExportProgress& progress,
                            std::stop_token stop);

}  // namespace tav
