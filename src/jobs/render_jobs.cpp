/*
 * Background renders are tracked through small files in one folder, named by job id: a record, a
 * log, a lock and a cancel marker. Launching saves a queued record and then starts a detached
 * process that is told the id; progress, cancelling and the end of the job all pass through these
 * files. Most readers go through a staleness check that shows a long-silent active job as stopped,
 * changing only their copy and not the file.
 */
#include "jobs/render_jobs.h"

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>

#include <fmt/core.h>

#include "base/process_setting.h"
#include "base/try.h"
#include "model/data_folder.h"
#include "model/shape_word.h"
#include "platform/atomic_file.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/lock_file.h"
#include "platform/process.h"
#include "platform/unicode.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// The comparison is strict: a job last updated exactly 30 seconds ago still counts as active.
constexpr uint64_t stale_after_secs = 30;
constexpr uint64_t purge_after_secs = 7 * 24 * 60 * 60;
constexpr std::string_view stopped_message =
    "The render stopped before it finished (the computer slept, or the process was closed). Start "
    "it again.";
constexpr std::string_view waiting_message = "Waiting for its turn";

// Seconds from `then` to `now`; a time in the future counts as no time at all.
uint64_t secs_since(uint64_t then, uint64_t now) {
    // A plain unsigned subtraction would wrap: with `then` 105 and `now` 100 the age would be
    // enormous, and a fresh job would look stale after the clock was set back.
    return now > then ? now - then : 0;
}

// Gives the path of a file that sits next to the job's record under the same name. The record path
// has dropped every dot from the id, so only `.json` is replaced.
std::optional<fs::path> job_file(std::string_view id, std::string_view extension) {
    std::optional<fs::path> path = job_record_path(id);
    if (path) path->replace_extension(extension);
    return path;
}

uint64_t unix_now_millis() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return millis > 0 ? static_cast<uint64_t>(millis) : 0;
}

// The millisecond time and the low 16 bits of our pid. Jobs launched within one millisecond, or
// whose id a record already carries, take the next free millisecond, so no two launches of this
// process share files.
std::string new_job_id() {
    static std::mutex lock;
    static std::optional<uint64_t> last_millis;
    const std::lock_guard hold(lock);
    uint64_t millis = unix_now_millis();
    // Also covers a clock that was set back: if the last id used 1000 and the clock now says 998,
    // this one starts at 1001.
    if (last_millis && millis <= *last_millis) millis = *last_millis + 1;
    const unsigned pid_part = static_cast<unsigned>(getpid()) & 0xFFFFu;
    std::string id;
    for (;; ++millis) {
        // At millisecond 1700000000000 with pid 70000 the low 16 bits are 4464, so the id is
        // 17000000000004464. A smaller pid part is padded with zeros to four digits.
        id = fmt::format("{}{:04}", millis, pid_part);
        std::error_code ignored;
        // An error while looking counts as "not there", so an unreadable folder ends the loop
        // instead of keeping it running.
        if (!fs::exists(*job_record_path(id), ignored)) break;
    }
    last_millis = millis;
    return id;
}

// Built on first use, so it can be reached whatever order static objects are set up in. An empty
// value means no program was chosen, and the running executable is used.
ProcessSetting<std::optional<std::string>>& program_setting() {
    static ProcessSetting<std::optional<std::string>> setting;
    return setting;
}

// A file that can't be read and one that can't be parsed both give nothing, so callers treat a
// damaged record like a missing one.
std::optional<JobInfo> read_record_file(const fs::path& path) {
    const std::optional<std::string> text = read_file_content(path);
    if (!text) return std::nullopt;
    std::expected<JobInfo, std::string> job = read_job_info(*text);
    if (!job) return std::nullopt;
    return std::move(*job);
}

// The process id as the record stores it.
uint32_t record_pid(pid_t pid) {
    // Zero in a record means that no process id is known yet; the launch relies on this to tell
    // whether the render has written the record.
    return pid > 0 ? static_cast<uint32_t>(pid) : 0;
}

}  // namespace

// Asks for the folder on each call. A failure is dropped here and shows when a file in the folder
// is read or written.
fs::path jobs_folder() {
    fs::path folder = data_dir() / "jobs";
    [[maybe_unused]] const auto ignored = ensure_private_dir(folder);
    return folder;
}

// Slashes, backslashes and dots are dropped, so an id can't lead out of the jobs folder: `../a`
// becomes `a.json`. An id made only of those characters has no path, which callers must check
// before using the result.
std::optional<fs::path> job_record_path(std::string_view id) {
    std::string name;
    for (const char c : id) {
        if (c != '\\' && c != '/' && c != '.') name += c;
    }
    if (name.empty()) return std::nullopt;
    return jobs_folder() / (name + ".json");
}

std::optional<uint64_t> unix_now_secs() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    // A negative count, from a clock set before 1970, would turn into a huge time in the cast
    // below.
    if (secs < 0) return std::nullopt;
    return static_cast<uint64_t>(secs);
}

// Any other word counts as ended, so such a job can be purged and can't be cancelled.
bool render_job_active(const JobInfo& job) {
    return job.state == "queued" || job.state == "running";
}

// Without a current time nothing is judged stale. A running job last updated at 100 is still
// running at 130 and reads as stopped at 131. The file keeps its stored state unless a caller
// saves the result.
JobInfo check_stale_job(JobInfo job, std::optional<uint64_t> now) {
    if (render_job_active(job) && now && secs_since(job.updated, *now) > stale_after_secs) {
        job.state = "stopped";
        job.message = stopped_message;
    }
    return job;
}

std::optional<JobInfo> load_render_job(std::string_view id) {
    const std::optional<fs::path> path = job_record_path(id);
    if (!path) return std::nullopt;
    std::optional<JobInfo> job = read_record_file(*path);
    if (!job) return std::nullopt;
    return check_stale_job(std::move(*job));
}

std::expected<void, std::string> save_render_job(const JobInfo& job) {
    const std::optional<fs::path> path = job_record_path(job.id);
    if (!path) return std::unexpected(fmt::format("No job {}.", job.id));
    return write_file_atomic(*path, write_job_info(job));
}

// Time and pid are written after `change` has run, so whatever it puts in those two fields is
// replaced. A missing record isn't created, and a failed save is dropped.
void update_render_job(std::string_view id, const std::function<void(JobInfo&)>& change) {
    // As stored, without the stale reading: the render itself is writing it.
    const std::optional<fs::path> path = job_record_path(id);
    if (!path) return;
    std::optional<JobInfo> job = read_record_file(*path);
    if (!job) return;
    change(*job);
    job->updated = unix_now_secs().value_or(0);
    job->pid = record_pid(getpid());
    [[maybe_unused]] const auto ignored = save_render_job(*job);
}

// The lock lasts as long as the returned descriptor is open, so the caller must keep it for the
// whole step it guards. It is advisory: it holds off only code that takes the same lock.
std::expected<UniqueFd, std::string> lock_render_job(std::string_view id) {
    const std::optional<fs::path> path = job_file(id, ".lock");
    if (!path) return std::unexpected(fmt::format("No job {}.", id));
    UniqueFd lock = TAV_TRY(open_lock_file(*path));
    while (flock(lock.get(), LOCK_EX) != 0) {
        // A signal can interrupt the wait, and then the wait simply starts again; other errors are
        // reported.
        if (errno != EINTR) return std::unexpected(errno_text(errno));
    }
    return lock;
}

void finish_render_job(std::string_view id, std::string_view state, std::string_view message) {
    std::optional<JobInfo> job = load_render_job(id);
    if (!job) return;
    const uint64_t now = unix_now_secs().value_or(0);
    job->state = state;
    job->message = message;
    job->updated = now;
    job->finished = now;
    // Makes a finished job list as 100% even if its last progress update came before the final
    // frame.
    if (state == "done") job->frame = job->total;
    [[maybe_unused]] const auto ignored = save_render_job(*job);
    std::error_code not_there;
    // The request has served its purpose once the job has ended. Usually there is no marker, so
    // the error is ignored.
    fs::remove(*job_file(id, ".cancel"), not_there);
}

std::vector<JobInfo> list_render_jobs(std::optional<uint64_t> now) {
    std::vector<JobInfo> jobs;
    std::error_code error;
    fs::directory_iterator entry(jobs_folder(), error);
    // An error while stepping ends the loop, and the jobs read so far are still returned.
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const fs::path& path = entry->path();
        // Logs, locks and cancel markers share this folder and are no jobs themselves.
        if (path.extension() != ".json") continue;
        std::optional<JobInfo> job = read_record_file(path);
        if (!job) continue;
        // Purging needs a known time and an ended job whose last update is more than seven days
        // old.
        if (!render_job_active(*job) && now && secs_since(job->updated, *now) > purge_after_secs) {
            std::error_code ignored;
            fs::remove(path, ignored);
            fs::remove(fs::path(path).replace_extension(".log"), ignored);
            fs::remove(fs::path(path).replace_extension(".lock"), ignored);
            continue;
        }
        jobs.push_back(check_stale_job(std::move(*job), now));
    }
    // Newest first; jobs started in the same second keep the order in which the folder gave them.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const JobInfo& a, const JobInfo& b) { return a.started > b.started; });
    return jobs;
}

std::expected<void, std::string> cancel_render_job(std::string_view id) {
    // No lock file is made for a job that isn't there.
    if (!load_render_job(id)) return std::unexpected(fmt::format("No job {}.", id));
    const UniqueFd held = TAV_TRY(lock_render_job(id));
    // Read again under the lock, because the job may have ended while this call waited for it.
    const std::optional<JobInfo> job = load_render_job(id);
    if (!job) return std::unexpected(fmt::format("No job {}.", id));
    // The staleness check has been applied, so a job silent for over 30 seconds is refused as
    // stopped even if its file says running.
    if (!render_job_active(*job)) {
        return std::unexpected(fmt::format("Job {} isn't running (it's {}).", id, job->state));
    }
    // The content doesn't matter: `render_job_cancel_asked` looks only at whether the file exists.
    const std::expected<void, int> written =
        write_file_atomic_errno(*job_file(id, ".cancel"), "cancel");
    if (!written) return std::unexpected(errno_text(written.error()));
    return {};
}

bool render_job_cancel_asked(std::string_view id) {
    const std::optional<fs::path> marker = job_file(id, ".cancel");
    if (!marker) return false;
    std::error_code error;
    // Looks at the entry itself without following links, so even a link that leads nowhere counts
    // as a request.
    return fs::exists(fs::symlink_status(*marker, error));
}

std::expected<JobInfo, std::string> launch_render_job(const fs::path& project, const fs::path& out,
                                                      uint32_t quality, Shape shape) {
    // Made absolute so the record and the arguments don't depend on the folder this process was
    // started in.
    const fs::path project_path = absolute_path(project);
    std::error_code error;
    if (!fs::is_regular_file(project_path, error)) {
        return std::unexpected(
            fmt::format("{} doesn't exist. Save the project first.", project_path.string()));
    }
    const fs::path out_path = absolute_path(out);
    const uint64_t now = unix_now_secs().value_or(0);
    JobInfo job{.id = new_job_id(),
                .kind = "export",
                .project = to_valid_utf8(project_path.string()),
                .out = to_valid_utf8(out_path.string()),
                .quality = quality,
                .shape = std::string(shape_word(shape)),
                .state = "queued",
                .frame = 0,
                .total = 0,
                .message = std::string(waiting_message),
                .pid = 0,
                .started = now,
                .updated = now,
                .finished = std::nullopt};
    // The record must be there before the process starts: `update_render_job` does nothing when it
    // finds none, so early progress would be lost.
    [[maybe_unused]] const auto saved = save_render_job(job);

    // The process gets the path bytes as they are, while the record holds them as valid UTF-8; for
    // an odd file name the two can differ.
    const std::vector<std::string> args = {project_path.string(),
                                           "--export",
                                           out_path.string(),
                                           "--quality",
                                           std::to_string(quality),
                                           "--shape",
                                           job.shape,
                                           "--job",
                                           job.id};
    const std::expected<uint32_t, std::string> pid =
        spawn_render_process(background_render_program(), args, *job_file(job.id, ".log"));
    if (!pid) {
        // The record stays as a failed job with the reason, so the listing shows the attempt too.
        finish_render_job(job.id, "failed", pid.error());
        return std::unexpected(pid.error());
    }
    job.pid = *pid;
    // The render writes its own pid with every heartbeat and may have ended already: only a
    // record it hasn't written yet gets the pid here, so an ended one is never set running again.
    if (std::optional<JobInfo> current = load_render_job(job.id);
        current && render_job_active(*current) && current->pid == 0) {
        current->pid = *pid;
        [[maybe_unused]] const auto ignored = save_render_job(*current);
    }
    // This copy says queued whatever the render has written since; load the job again for its
    // current state.
    return job;
}

std::expected<uint32_t, std::string> spawn_render_process(
    const std::string& program, const std::vector<std::string>& args, const fs::path& log,
    const std::optional<fs::path>& working_dir) {
    std::vector<std::string> argv;
    argv.reserve(args.size() + 1);
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    const std::expected<pid_t, std::string> pid = start_detached(argv, log,
                                                                 {.log = DetachedLog::fresh_errors,
                                                                  .name = "the background render",
                                                                  .working_dir = working_dir});
    if (!pid) return std::unexpected(pid.error());
    return record_pid(*pid);
}

// Inside an AppImage, `/proc/self/exe` points into a mount that lasts only while the application
// runs, so the image file named by `APPIMAGE` comes first, provided it exists.
std::string relaunch_executable() {
    std::error_code error;
    if (const char* appimage = std::getenv("APPIMAGE");
        appimage && *appimage && fs::is_regular_file(appimage, error)) {
        return appimage;
    }
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error && !self.empty()) return self.string();
    return "tavrolin";
}

// Looked up at every launch, so a changed setting takes effect with the next job.
std::string background_render_program() {
    std::optional<std::string> program = program_setting().get();
    return program ? std::move(*program) : relaunch_executable();
}

void set_background_render_program(std::optional<std::string> program) {
    program_setting().set(std::move(program));
}

// Joins without tidying: `../a` from `/home/u` gives `/home/u/../a`. If the current folder can't
// be read, the relative path is returned unchanged.
fs::path absolute_path(const fs::path& path) {
    if (path.is_absolute()) return path;
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (error) return path;
    return current / path;
}

std::string render_jobs_listing(const std::vector<JobInfo>& jobs) {
    if (jobs.empty()) return "No background videos.\n";
    std::string text;
    for (const JobInfo& job : jobs) {
        // Worked out in 64 bits so the multiplication has room, and rounded down: 45 of 200 frames
        // gives 22. A total of zero, as in a job just queued, gives 0 instead of dividing by it.
        const uint64_t percent = job.total == 0 ? 0 : uint64_t{job.frame} * 100 / job.total;
        // Only ended jobs show their message; for active ones the state and percentage stand
        // alone.
        const std::string_view message =
            render_job_active(job) ? std::string_view() : std::string_view(job.message);
        text += fmt::format("{}  {:<9}  {:>3}%  {}  {}\n", job.id, job.state, percent, job.out,
                            message);
    }
    return text;
}

void print_render_jobs() {
    fmt::print("{}", render_jobs_listing(list_render_jobs()));
    // Flushed at once, so the listing is out even when stdout is a pipe or a file.
    std::fflush(stdout);
}

}  // namespace tav
