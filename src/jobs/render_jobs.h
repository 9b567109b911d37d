#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/enums.h"
#include "model/job_record.h"
#include "platform/descriptors.h"

namespace tav {

// Background renders: each is a detached run of this program with `--export ... --job ID`, and
// keeps one record file in the jobs folder, beside its error log ("ID.log"), its lock ("ID.lock")
// and, once someone asks it to stop, its cancel marker ("ID.cancel"). A render waits "queued" for
// its turn (render_queue.h), then runs. There is no server: every write replaces the whole record
// through a temporary file, and every reader applies the same stale rule, so a render that died
// reads as stopped. Only the job's end is decided under its lock: a cancel is asked while the
// render can't be between its last look for the marker and recording its end, so a cancel asked
// is always one the render sees.

// `jobs` in the data folder, created when missing (a failure to create it is passed over).
std::filesystem::path jobs_folder();

// The job's record file: its id without "\", "/" and "." plus ".json". None for an id that cleans
// to nothing, which names no job.
std::optional<std::filesystem::path> job_record_path(std::string_view id);

// The current time in whole Unix seconds; none while the clock stands before 1970.
std::optional<uint64_t> unix_now_secs();

// Whether the job has not ended: it is "queued" or "running".
bool render_job_active(const JobInfo& job);

// The stale rule: an active record updated more than 30 s before `now` reads as stopped, with a
// message asking to start it again. A record updated in the future counts as just updated.
JobInfo check_stale_job(JobInfo job, std::optional<uint64_t> now = unix_now_secs());

// The job's record with the stale rule applied; none when it is missing or unreadable.
std::optional<JobInfo> load_render_job(std::string_view id);

// Replaces the job's record whole. Callers pass over a failure: a job without a record still runs.
std::expected<void, std::string> save_render_job(const JobInfo& job);

// Lets `change` alter the job's record as stored (without the stale rule), stamps it with the time
// now and this process's id (so a record the launcher rewrote meanwhile gets it back) and saves it
// whole; a job without a readable record is left alone.
void update_render_job(std::string_view id, const std::function<void(JobInfo&)>& change);

// Waits for the job's lock (open_lock_file's "ID.lock") and gives it, held until the descriptor
// closes. The render holds it from its last look for the cancel marker, as its output is about to
// take its name, until its end is recorded; cancel_render_job holds it while it looks and leaves
// the marker. Fails with open_lock_file's sentence, or the system's for a failed flock.
std::expected<UniqueFd, std::string> lock_render_job(std::string_view id);

// Ends the job's record with `state` and `message` (`frame` = `total` for "done") and removes its
// cancel marker; a job without a readable record is left entirely alone.
void finish_render_job(std::string_view id, std::string_view state, std::string_view message);

// Every readable record, newest started first (ties in listing order), after deleting the ended
// ones not updated for more than 7 days before `now`, with their logs and locks. Active records are
// never deleted; unreadable files are left alone.
std::vector<JobInfo> list_render_jobs(std::optional<uint64_t> now = unix_now_secs());

// Asks an active job to stop by leaving its cancel marker, under the job's lock: "No job {id}."
// without a record, "Job {id} isn't running (it's {state})." for one that has ended, its output
// already in place for "done". Once it succeeds the job ends cancelled with no output; a job whose
// lock can't be had is left alone, with lock_render_job's sentence.
std::expected<void, std::string> cancel_render_job(std::string_view id);

// Whether the job's cancel marker is there.
bool render_job_cancel_asked(std::string_view id);

// Starts a background render of one output and gives its record, "queued" until the render takes
// its turn. The project must be an existing file ("{path} doesn't exist. Save the project first.",
// nothing written). A render that can't be started leaves a "failed" record and gives its message.
std::expected<JobInfo, std::string> launch_render_job(const std::filesystem::path& project,
                                                      const std::filesystem::path& out,
                                                      uint32_t quality, Shape shape);

// Starts `program` with the arguments in a session of its own, without waiting: stdin and stdout
// are /dev/null, stderr goes to the log (created or emptied; /dev/null when it can't be). Gives the
// process id, or "Couldn't start the background render: {reason}.". It runs in `working_dir` when
// one is given, else in this process's folder.
std::expected<uint32_t, std::string> spawn_render_process(
    const std::string& program, const std::vector<std::string>& args,
    const std::filesystem::path& log,
    const std::optional<std::filesystem::path>& working_dir = std::nullopt);

// The program a background render runs: $APPIMAGE when it names an existing regular file, else
// this running program, else the bare name "tavrolin".
std::string relaunch_executable();

// The program `launch_render_job` starts: relaunch_executable() unless a test has set another.
std::string background_render_program();
void set_background_render_program(std::optional<std::string> program);

// The path joined to the current folder when relative, without resolving "." or ".."; unchanged
// when the current folder can't be read.
std::filesystem::path absolute_path(const std::filesystem::path& path);

// The terminal listing of the records: "No background videos." for none, else one line each: id,
// state in 9 columns, percentage in 3, output path and, for a job that has ended, its message.
std::string render_jobs_listing(const std::vector<JobInfo>& jobs);

// Writes the listing of list_render_jobs() to stdout.
void print_render_jobs();

}  // namespace tav
