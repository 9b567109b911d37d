// The render job store, with the data folder in a temporary folder and a small fake program in
// place of the background render.
#include "jobs/render_jobs.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "jobs/job_info_json.h"
#include "jobs/render_queue.h"
#include "tests/cli/program_projects.h"
#include "tests/jobs/jobs_world.h"
#include "tests/platform/build_tree.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::job_record;
using test::JobsWorld;

// A fixed clock for the functions that take the time as an argument, so limits such as 30 against
// 31 seconds are exact. Calls that read the real clock need records made with unix_now_secs()
// instead, since a record updated at this time is long stale to them.
constexpr uint64_t now = 1'700'000'000;
// Compared word for word with the message check_stale_job puts into a record it reads as stopped.
constexpr const char* stopped_message =
    "The render stopped before it finished (the computer slept, or the process was closed). Start "
    "it again.";

// Puts the program back to the real one when the test ends.
class FakeRenderProgram {
  public:
    // The override holds for the whole process, so the object has to live until the test's last
    // launch. Copying is deleted because the destructor of a copy would put the real program back
    // while the first object is still in use.
    explicit FakeRenderProgram(const std::string& program) {
        set_background_render_program(program);
    }
    ~FakeRenderProgram() { set_background_render_program(std::nullopt); }
    FakeRenderProgram(const FakeRenderProgram&) = delete;
    FakeRenderProgram& operator=(const FakeRenderProgram&) = delete;
};

// Names of the records in a folder, sorted because a directory is read in no fixed order. The
// error code makes a folder that doesn't exist give an empty list instead of an exception, which a
// launch that writes nothing relies on. A file named just ".json" has no extension for
// std::filesystem, so it isn't counted.
std::vector<std::string> record_files(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().filename());
    }
    std::ranges::sort(names);
    return names;
}

// The limit is strict: a record 30 seconds old still reads as running, one 31 seconds old as
// stopped. Times are unsigned, so for the record updated 600 seconds ahead a plain now minus
// updated would wrap to a huge age; that case keeps such a record running. Ended states are left
// as they are at whatever age.
TEST(JobStaleRule, ARunningOrQueuedRecordSilentForMoreThanThirtySecondsReadsAsStopped) {
    const struct {
        const char* state;
        uint64_t updated;
        // Empty stands for a clock that gives no usable time. In the rows below, `now` is the
        // constant again, as this member's name isn't in scope there.
        std::optional<uint64_t> now;
        const char* reads_as;
    } cases[] = {
        {"running", now - 30, now, "running"},   {"running", now - 31, now, "stopped"},
        {"running", now + 600, now, "running"},   // a clock set back counts as just updated
        {"running", 0, std::nullopt, "running"},  // a clock before 1970 changes nothing
        {"queued", now - 30, now, "queued"},     {"queued", now - 31, now, "stopped"},
        {"failed", now - 31, now, "failed"},     {"done", 0, now, "done"},
    };
    for (const auto& c : cases) {
        const JobInfo job = job_record("1", c.state, 0, c.updated);
        const JobInfo read = check_stale_job(job, c.now);
        EXPECT_EQ(read.state, c.reads_as) << c.state << " " << c.updated;
        // The message changes together with the state: a record that isn't turned to stopped keeps
        // the "Starting" it was made with.
        EXPECT_EQ(read.message, read.state == "stopped" ? stopped_message : "Starting");
    }
}

// Slashes, backslashes and dots are dropped, not replaced: "a/b.c" gives abc.json and "..\x" gives
// x.json. An id made of nothing else leaves no name, and then there is no path at all.
TEST(JobFiles, AnIdIsCleanedOfSeparatorsAndDotsBeforeItNamesAFile) {
    JobsWorld world;
    const struct {
        const char* id;
        std::optional<fs::path> record;
    } cases[] = {
        {"..\\x", world.jobs() / "x.json"},
        {"a/b.c", world.jobs() / "abc.json"},
        {"17000000000001234", world.jobs() / "17000000000001234.json"},
        {"./\\..", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(job_record_path(c.id), c.record) << c.id;

    // The record is found by the id as given, and nothing is written outside the jobs folder.
    ASSERT_TRUE(save_render_job(job_record("a/b.c", "running", now, now)).has_value());
    EXPECT_TRUE(fs::exists(world.jobs() / "abc.json"));
    ASSERT_TRUE(load_render_job("a/b.c").has_value());
    // Only the file name is cleaned. The id inside the record stays as it was given, so a caller
    // gets back the id it asked for.
    EXPECT_EQ(load_render_job("a/b.c")->id, "a/b.c");
    // An id that cleans to nothing names no job, not the folder nor a hidden ".json".
    EXPECT_FALSE(save_render_job(job_record("..", "running", now, now)).has_value());
    // The sentence is "No job ", the id and a full stop, so the id ".." gives three dots.
    EXPECT_EQ(cancel_render_job(".."), std::unexpected(std::string("No job ...")));
    EXPECT_EQ(record_files(world.jobs()), std::vector<std::string>{"abc.json"});
}

// The four records cover the answers for a known job: two still active, one that only reads as
// stopped because it has been silent too long, and one that ended. Just the first two may get a
// marker file.
TEST(JobCancel, LeavesAMarkerOnlyForAJobNotYetEnded) {
    JobsWorld world;
    // cancel_render_job takes no time to judge by, so these records must be fresh by the real
    // clock. With the fixed time above, "live" and "waiting" would read as stopped and be refused,
    // just as "gone", last updated at 10, is here.
    const uint64_t current = *unix_now_secs();
    ASSERT_TRUE(save_render_job(job_record("live", "running", current, current)).has_value());
    ASSERT_TRUE(save_render_job(job_record("waiting", "queued", current, current)).has_value());
    ASSERT_TRUE(save_render_job(job_record("gone", "running", 10, 10)).has_value());
    ASSERT_TRUE(save_render_job(job_record("over", "done", 10, 10)).has_value());
    const struct {
        const char* id;
        std::expected<void, std::string> answer;
    } cases[] = {
        {"live", {}},
        {"waiting", {}},
        {"gone", std::unexpected(std::string("Job gone isn't running (it's stopped)."))},
        {"over", std::unexpected(std::string("Job over isn't running (it's done)."))},
        {"nobody", std::unexpected(std::string("No job nobody."))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cancel_render_job(c.id), c.answer) << c.id;
    // The marker lies beside the record under the same name with the extension .cancel. A cancel
    // leaves the request there and doesn't end the job itself.
    EXPECT_EQ(test::read_file(world.jobs() / "live.cancel"), "cancel");
    EXPECT_EQ(test::read_file(world.jobs() / "waiting.cancel"), "cancel");
    EXPECT_FALSE(fs::exists(world.jobs() / "gone.cancel"));
    // The stale reading is never written back.
    EXPECT_EQ(read_job_info(test::read_file(world.jobs() / "gone.json"))->state, "running");
}

TEST(JobFinish, EndsTheRecordAndRemovesItsMarkerButLeavesAMissingJobAlone) {
    JobsWorld world;
    JobInfo job = job_record("7", "running", 10, 10);
    // Part of the way, 40 of 50, so that the two endings differ: "done" raises the frame to the
    // total, "failed" leaves it at 40.
    job.frame = 40;
    job.total = 50;
    ASSERT_TRUE(save_render_job(job).has_value());
    test::write_file(world.jobs() / "7.cancel", "cancel");
    finish_render_job("7", "done", "Saved it");
    const std::optional<JobInfo> done = load_render_job("7");
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->state, "done");
    EXPECT_EQ(done->message, "Saved it");
    EXPECT_EQ(done->frame, 50u);
    EXPECT_TRUE(done->finished.has_value());
    // Both fields come from one ending, so they must hold the same second. The real clock is past
    // the fixed time above, which shows that the 10 from the saved record was replaced.
    EXPECT_EQ(done->updated, *done->finished);
    EXPECT_GE(done->updated, now);
    EXPECT_FALSE(fs::exists(world.jobs() / "7.cancel"));

    // A failure keeps the progress made.
    ASSERT_TRUE(save_render_job(job).has_value());
    // Saving the job again just before put the record back to running at frame 40, so this ending
    // starts from the same progress as the first.
    finish_render_job("7", "failed", "Broke");
    EXPECT_EQ(load_render_job("7")->frame, 40u);

    // A marker with no record beside it: finishing must neither make up a record for job 8 nor
    // clear what lies there under its name.
    test::write_file(world.jobs() / "8.cancel", "cancel");
    finish_render_job("8", "done", "Saved it");
    EXPECT_FALSE(fs::exists(world.jobs() / "8.json"));
    EXPECT_TRUE(fs::exists(world.jobs() / "8.cancel"));
}

// Age is counted from `updated` and the order comes from `started`, so the records give the two
// fields unrelated values. Deleting goes by the state in the file: a record that merely reads as
// stopped hasn't ended and is kept.
TEST(JobList, DeletesEndedRecordsOlderThanAWeekAndSortsNewestStartedFirst) {
    JobsWorld world;
    constexpr uint64_t week = 604800;
    // "old-running" is ten weeks silent but still says running in its file, so it stays.
    // "week-old" is exactly a week old, which is not yet too old; "expired" below is one second
    // older and goes, together with its log.
    const JobInfo kept[] = {
        job_record("old-running", "running", 5, now - 10 * week),
        job_record("week-old", "failed", 30, now - week),
        job_record("fresh", "done", 40, now - 1),
    };
    for (const JobInfo& job : kept)
        ASSERT_TRUE(save_render_job(job).has_value());
    ASSERT_TRUE(save_render_job(job_record("expired", "cancelled", 50, now - week - 1)));
    test::write_file(world.jobs() / "expired.log", "its errors");
    test::write_file(world.jobs() / "week-old.log", "its errors");
    // Unreadable records and other files are passed over and left where they are.
    std::string unreadable = write_job_info(job_record("bad", "done", 60, 0));
    // Turning the number 360 into a string leaves valid JSON with a field of the wrong type. The
    // record is "done" with an update time of 0, so if it could be read it would be deleted as too
    // old; its file still being there shows it was passed over.
    unreadable.replace(unreadable.find("360"), 3, "\"360\"");
    test::write_file(world.jobs() / "bad.json", unreadable);
    // These two hold good records under names that don't count: ".json" has no extension, and the
    // match on the extension minds upper and lower case. Started at 70, they would head the list
    // if they were taken in.
    test::write_file(world.jobs() / ".json", write_job_info(job_record("hidden", "done", 70, now)));
    test::write_file(world.jobs() / "upper.JSON",
                     write_job_info(job_record("upper", "done", 70, now)));
    test::write_file(world.jobs() / "handoff.tavrodoc", "{}");

    const std::vector<JobInfo> jobs = list_render_jobs(now);
    std::vector<std::string> ids;
    for (const JobInfo& job : jobs)
        ids.push_back(job.id);
    // By start time: 40, 30, then 5.
    EXPECT_EQ(ids, (std::vector<std::string>{"fresh", "week-old", "old-running"}));
    EXPECT_EQ(jobs.back().state, "stopped");
    EXPECT_FALSE(fs::exists(world.jobs() / "expired.json"));
    EXPECT_FALSE(fs::exists(world.jobs() / "expired.log"));
    for (const char* name :
         {"week-old.log", "bad.json", ".json", "upper.JSON", "handoff.tavrodoc"}) {
        EXPECT_TRUE(fs::exists(world.jobs() / name)) << name;
    }

    // With the clock before 1970 nothing is deleted and nothing reads as stale.
    ASSERT_TRUE(save_render_job(job_record("expired", "cancelled", 50, 0)));
    // The three kept records and "expired", saved again with an update time of 0. Without a time
    // its age can't be told, so it stays, and "old-running", last in the list with a start of 5,
    // keeps the state from its file.
    EXPECT_EQ(list_render_jobs(std::nullopt).size(), 4u);
    EXPECT_EQ(list_render_jobs(std::nullopt).back().state, "running");
}

// The state is padded to nine characters, the length of "cancelled", and the percentage to four,
// so the columns line up. Running jobs leave the message empty but keep the two spaces before it.
TEST(JobListing, ShowsStatePercentagePathAndTheMessageOfEndedJobs) {
    EXPECT_EQ(render_jobs_listing({}), "No background videos.\n");

    JobInfo done = job_record("100", "done", 0, 0);
    done.frame = done.total = 250;
    done.message = "Saved /p/talk.mp4 in 3.0 s";
    // The total is still 0 here, as before a render knows its frame count. It has to show as 0%
    // and not be divided by.
    JobInfo starting = job_record("200", "running", 0, 0);
    JobInfo third = job_record("300", "running", 0, 0);
    // One of three is 33.3 percent and shows as 33%.
    third.frame = 1;
    third.total = 3;
    third.message = "Rendering frame 1 of 3";
    JobInfo cancelled = job_record("400", "cancelled", 0, 0);
    cancelled.frame = 3;
    cancelled.total = 3;
    cancelled.message = "Cancelled.";
    EXPECT_EQ(render_jobs_listing({done, starting, third, cancelled}),
              "100  done       100%  /p/talk.mp4  Saved /p/talk.mp4 in 3.0 s\n"
              "200  running      0%  /p/talk.mp4  \n"
              "300  running     33%  /p/talk.mp4  \n"
              "400  cancelled  100%  /p/talk.mp4  Cancelled.\n");
}

// The whole text is compared, so a key added, renamed or moved fails here. An empty `finished` is
// written as null and not left out.
TEST(JobInfoJson, HoldsTheFourteenKeysInAlphabeticalOrder) {
    JobInfo job = job_record("9", "running", 1, 2);
    EXPECT_EQ(job_info_json(job).dump(),
              R"({"finished":null,"frame":0,"id":"9","kind":"export","message":"Starting",)"
              R"("out":"/p/talk.mp4","pid":0,"project":"/p/talk.tavrodoc","quality":360,)"
              R"("shape":"wide","started":1,"state":"running","total":0,"updated":2})");
    // The largest 64-bit value has to come back exactly; going through a signed integer or a
    // double would change it.
    job.finished = 18446744073709551615u;
    EXPECT_EQ(job_info_json(job)["finished"].get<uint64_t>(), 18446744073709551615u);
}

TEST(JobLaunch, RefusesAProjectThatIsNoFileAndWritesNothing) {
    JobsWorld world;
    // A program that does start, so that the refusal can only come from the check of the project.
    FakeRenderProgram fake("/bin/true");
    // A folder with a project's extension exists, yet it is refused with the same sentence as a
    // missing file: the project must be a file.
    fs::create_directories(world.root() / "folder.tavrodoc");
    for (const fs::path& project :
         {world.root() / "folder.tavrodoc", world.root() / "missing.tavrodoc"}) {
        const auto launched =
            launch_render_job(project, world.root() / "out.mp4", 360, Shape::Wide);
        ASSERT_FALSE(launched.has_value());
        EXPECT_EQ(launched.error(), project.string() + " doesn't exist. Save the project first.");
    }
    EXPECT_TRUE(record_files(world.jobs()).empty());
}

TEST(JobLaunch, StartsTheRenderWithItsArgumentsAndKeepsItsErrorsInTheLog) {
    JobsWorld world;
    const fs::path fake = world.root() / "fake-render";
    const fs::path args_file = world.root() / "args";
    // The script writes one line to each output stream, then its arguments one per line. It writes
    // them to a .part file and renames that, so once the args file is there it is complete and the
    // test can't read half of it.
    test::write_file(fake,
                     "#!/bin/sh\n"
                     "echo 'to stdout'\n"
                     "echo 'to stderr' >&2\n"
                     "printf '%s\\n' \"$@\" > '" +
                         args_file.string() +
                         ".part'\n"
                         "mv '" +
                         args_file.string() + ".part' '" + args_file.string() + "'\n");
    fs::permissions(fake, fs::perms::owner_all);
    FakeRenderProgram program(fake.string());
    test::write_file(world.root() / "talk.tavrodoc", "{}");

    // The relative paths below only mean something against this folder. The old one is put back
    // before the first assertion, which could otherwise leave the test with the process still in
    // the temporary folder.
    const fs::path old_dir = fs::current_path();
    fs::current_path(world.root());
    const auto launched = launch_render_job("talk.tavrodoc", "../out/talk.mp4", 720, Shape::Tall);
    fs::current_path(old_dir);
    ASSERT_TRUE(launched.has_value()) << launched.error();
    const JobInfo& job = *launched;
    EXPECT_GT(job.pid, 0u);
    EXPECT_EQ(job.project, (world.root() / "talk.tavrodoc").string());
    // The output path is joined to the current folder but not tidied, so the ".." stays in it.
    EXPECT_EQ(job.out, (world.root() / "../out/talk.mp4").string());
    EXPECT_EQ(job.state, "queued");
    EXPECT_EQ(job.message, "Waiting for its turn");
    EXPECT_EQ(job.shape, "tall");
    EXPECT_EQ(job.started, job.updated);
    // An id is the time in milliseconds, now 13 digits, followed by the low 16 bits of the process
    // id in at least four digits: 42 gives "0042", and 70000 gives 70000 - 65536 = "4464".
    const std::string pid_part = fmt::format("{:04}", getpid() & 0xFFFF);
    EXPECT_TRUE(job.id.ends_with(pid_part)) << job.id;
    EXPECT_GE(job.id.size(), 13 + pid_part.size());

    ASSERT_TRUE(test::appears(args_file));
    // The project comes first, then each option with its value, and the job's id last. The paths
    // are the absolute ones from the record, so the render doesn't depend on the folder it starts
    // in.
    EXPECT_EQ(test::read_file(args_file), job.project + "\n--export\n" + job.out +
                                              "\n--quality\n720\n--shape\ntall\n--job\n" + job.id +
                                              "\n");
    const fs::path log = world.jobs() / (job.id + ".log");
    // Only the error stream goes to the log; the line to stdout must not show up. The mode 0600
    // keeps the log to its owner.
    EXPECT_EQ(test::read_file(log), "to stderr\n");
    EXPECT_EQ(test::permissions(log), 0600u);
    const std::optional<JobInfo> stored = load_render_job(job.id);
    ASSERT_TRUE(stored.has_value());
    // The stored record equals the returned one in full, the process id included.
    EXPECT_EQ(*stored, job);
}

TEST(JobLaunch, ManyLaunchesAtOnceGetIdsAndRecordsOfTheirOwn) {
    JobsWorld world;
    FakeRenderProgram fake("/bin/true");
    test::write_file(world.root() / "talk.tavrodoc", "{}");
    // An earlier record that the next id would otherwise take is never reused.
    const uint64_t millis =
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count());
    // All launches here come from this one process, so their ids share this ending and only the
    // number before it can tell them apart.
    const std::string pid_part = fmt::format("{:04}", getpid() & 0xFFFF);
    std::set<std::string> taken;
    // Takes the ids of the next 400 milliseconds in advance, so a launch in that time finds the id
    // its clock gives already in use and has to settle on another without touching the record
    // there.
    for (uint64_t ahead = 0; ahead < 400; ++ahead) {
        const std::string id = std::to_string(millis + ahead) + pid_part;
        ASSERT_TRUE(save_render_job(job_record(id, "done", 1, now)).has_value());
        taken.insert(id);
    }

    constexpr int threads = 5;
    constexpr int per_thread = 10;
    // One list per thread, made before the threads start. Each thread adds to its own list only,
    // so no lock is needed.
    std::vector<std::vector<JobInfo>> launched(threads);
    std::vector<std::thread> launchers;
    for (int t = 0; t < threads; ++t) {
        launchers.emplace_back([&, t] {
            for (int i = 0; i < per_thread; ++i) {
                auto job = launch_render_job(world.root() / "talk.tavrodoc",
                                             world.root() / fmt::format("{}-{}.mp4", t, i), 360,
                                             Shape::Square);
                // A launch that fails is just not added; it shows below as fewer than 50 ids.
                if (job) launched[t].push_back(std::move(*job));
            }
        });
    }
    for (std::thread& launcher : launchers)
        launcher.join();

    std::set<std::string> ids;
    for (const auto& jobs : launched) {
        for (const JobInfo& job : jobs) {
            ids.insert(job.id);
            EXPECT_FALSE(taken.contains(job.id)) << job.id;
            const std::optional<JobInfo> stored = load_render_job(job.id);
            ASSERT_TRUE(stored.has_value()) << job.id;
            // Each launch has an output name of its own, such as "3-7.mp4", so a record
            // overwritten by another launch would show the wrong one here.
            EXPECT_EQ(stored->out, job.out);
        }
    }
    // The set drops duplicates, so 5 × 10 = 50 ids means that all of them differ. The folder must
    // then hold 400 + 50 = 450 records.
    EXPECT_EQ(ids.size(), std::size_t{threads * per_thread});
    EXPECT_EQ(record_files(world.jobs()).size(), taken.size() + threads * per_thread);
}

TEST(JobLaunch, ARenderThatCannotStartLeavesAFailedRecord) {
    JobsWorld world;
    // The project is fine and only the program is missing, so the launch gets past its checks and
    // fails at the start of the process. The record must tell of that with the same sentence the
    // caller gets, and with no process id.
    FakeRenderProgram fake((world.root() / "no-such-program").string());
    test::write_file(world.root() / "talk.tavrodoc", "{}");
    const auto launched = launch_render_job(world.root() / "talk.tavrodoc",
                                            world.root() / "talk.mp4", 360, Shape::Wide);
    ASSERT_FALSE(launched.has_value());
    EXPECT_EQ(launched.error(), "Couldn't start the background render: it was not found.");
    const std::vector<JobInfo> jobs = list_render_jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, "failed");
    EXPECT_EQ(jobs[0].message, launched.error());
    EXPECT_EQ(jobs[0].pid, 0u);
    EXPECT_TRUE(jobs[0].finished.has_value());
}

// A job waits for the jobs asked before it that still wait, and for nothing else.
TEST(RenderTurn, ComesOnceNoJobAskedBeforeStillWaits) {
    // Makes a process id that belongs to no process: the child ends at once and waitpid collects
    // it. Until it is collected, an ended child still exists as a zombie and its id could pass for
    // a live one. _exit keeps the child from running the test program's exit handlers.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const auto with_pid = [](JobInfo job, pid_t pid) {
        job.pid = static_cast<uint32_t>(pid);
        return job;
    };
    // The id "m" lies between the "l" and "n" of the cases, which decide the order when two jobs
    // were asked in the same second. This process's own id stands for one that is alive.
    const JobInfo self = with_pid(job_record("m", "queued", now, now), getpid());
    // Holding up the turn takes all three: the other job is queued, was asked earlier, and its
    // process isn't known to be gone. A process id of 0 means it isn't noted yet, and that job
    // still counts as waiting.
    const struct {
        const char* other;
        JobInfo job;
        bool turn_come;
    } cases[] = {
        {"queued a second before", with_pid(job_record("z", "queued", now - 1, now), getpid()),
         false},
        {"queued, its process not yet noted", job_record("z", "queued", now - 1, now), false},
        {"queued in the same second, a smaller id",
         with_pid(job_record("l", "queued", now, now), getpid()), false},
        {"queued before, its process gone", with_pid(job_record("z", "queued", now - 1, now), gone),
         true},
        {"running, asked before", with_pid(job_record("z", "running", now - 1, now), getpid()),
         true},
        {"queued a second after", with_pid(job_record("a", "queued", now + 1, now), getpid()),
         true},
        {"queued in the same second, a larger id",
         with_pid(job_record("n", "queued", now, now), getpid()), true},
    };
    for (const auto& c : cases) {
        // The job's own record is in the list as well, as it would be in the jobs folder, and it
        // must not wait for itself.
        const std::vector<JobInfo> jobs = {c.job, self};
        EXPECT_EQ(render_turn_come(self, jobs), c.turn_come) << c.other;
    }
}

// More jobs than slots: the test holds the only slot, so every job waits queued; once it lets go,
// they run one at a time in the order asked, and a queued job cancelled never renders.
TEST(RenderQueue, JobsPastTheSlotsWaitQueuedAndRunInTheOrderAsked) {
    JobsWorld world;
    // The programs started below inherit this variable, so they compete for the same single slot
    // as the test.
    const test::ScopedEnv one_slot("TAVROLIN_RENDER_SLOTS", "1");
    FakeRenderProgram program(TAV_PROGRAM);
    const fs::path project =
        test::write_project_in(world.root(), test::still_board_project(1.0f, Shape::Wide));
    // value_or turns an error into "no slot", so the assertion below covers both. The slot is
    // taken for as long as this descriptor stays open.
    std::optional<UniqueFd> held = take_render_slot(1).value_or(std::nullopt);
    ASSERT_TRUE(held.has_value());
    std::vector<JobInfo> jobs;
    for (const char* out : {"first.gif", "second.gif", "cancelled.gif"}) {
        const auto launched = launch_render_job(project, world.root() / out, 360, Shape::Wide);
        ASSERT_TRUE(launched.has_value()) << launched.error();
        jobs.push_back(*launched);
    }
    const auto state = [](const JobInfo& job) { return load_render_job(job.id)->state; };

    // Time enough for a render that ignored the slot to show itself by leaving the queue or
    // writing its output.
    std::this_thread::sleep_for(1s);
    for (const JobInfo& job : jobs) {
        EXPECT_EQ(state(job), "queued") << job.out;
        EXPECT_FALSE(fs::exists(job.out)) << job.out;
    }
    // The slot is still held here, so the job has to notice the cancel while it waits and end
    // without ever having had a turn.
    ASSERT_TRUE(cancel_render_job(jobs[2].id).has_value());
    for (const auto give_up = std::chrono::steady_clock::now() + 20s;
         state(jobs[2]) == "queued" && std::chrono::steady_clock::now() < give_up;) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(state(jobs[2]), "cancelled");

    // Closing the descriptor frees the slot, and the first render can take it.
    held.reset();
    // The second leaves the queue only once the first has ended: read in that order, a second
    // that left means a first already done.
    for (const auto give_up = std::chrono::steady_clock::now() + 60s;
         std::chrono::steady_clock::now() < give_up;) {
        const std::string second = state(jobs[1]);
        if (second != "queued") {
            EXPECT_EQ(state(jobs[0]), "done") << "the second is " << second;
        }
        if (second == "done" || second == "failed") break;
        std::this_thread::sleep_for(10ms);
    }
    // The loop goes by reference so that the address picks out the third job, the cancelled one.
    for (const JobInfo& job : jobs)
        EXPECT_EQ(load_render_job(job.id)->state, &job == &jobs[2] ? "cancelled" : "done");
    EXPECT_TRUE(fs::exists(jobs[0].out));
    EXPECT_TRUE(fs::exists(jobs[1].out));
    EXPECT_FALSE(fs::exists(jobs[2].out));
}

// What a slot file can be that is no lock of this user's, as a sudo run or anyone else may leave
// it: it is replaced, never followed, and of renders racing for it only one takes the slot; one
// that can't be replaced fails the render with the sentence naming it, where the render used to
// wait its turn for ever.
TEST(RenderSlot, AnUnusableSlotFileIsReplacedOnceOrFailsTheRenderNamingIt) {
    JobsWorld world;
    const fs::path slot = render_slot_path(0);
    const fs::path elsewhere = world.root() / "elsewhere";
    const fs::path missing = world.root() / "missing";
    test::write_file(elsewhere, "kept");
    // The sentence includes the system's reason for failing to replace the folder. It is checked
    // both as the answer of take_render_slot and as the message of the failed job at the end.
    const std::string refused = fmt::format(
        "The lock file {} can't be used and couldn't be replaced: Directory not empty. Remove it "
        "and try again.",
        slot.string());
    // Each case puts something in the slot file's place and says whether it can be replaced. The
    // folder with a file in it must stay the last one, because the background render after the
    // loop runs against what it leaves.
    const struct {
        const char* what;
        std::function<void()> make;
        bool replaced;
    } cases[] = {
        {"a link", [&] { fs::create_symlink(elsewhere, slot); }, true},
        {"a link to nothing", [&] { fs::create_symlink(missing, slot); }, true},
        {"a file this process can't open",
         [&] {
             // Without permissions the open fails even for the file's owner, unless that is root.
             // For root the file is given to another user instead, and the check of the owner
             // below tells whether it was replaced.
             test::write_file(slot, "");
             fs::permissions(slot, fs::perms::none);
             // Root opens any file: another user's is one to replace too.
             if (geteuid() == 0) {
                 ASSERT_EQ(chown(slot.c_str(), 65534, 65534), 0);
             }
         },
         true},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(slot.c_str(), 0600), 0); }, true},
        {"an empty folder", [&] { fs::create_directory(slot); }, true},
        {"a folder with a file in it",
         [&] {
             fs::create_directory(slot);
             test::write_file(slot / "file", "");
         },
         false},
    };
    for (const auto& c : cases) {
        // Clears away the last case's slot file. For a link this removes the link, not what it
        // points to.
        fs::remove_all(slot);
        c.make();
        // One place per render, sized before the threads start, so each thread writes to its own
        // element. The winner's descriptor stays here until the end of this round, so the slot
        // isn't freed while the others are counted.
        std::vector<std::expected<std::optional<UniqueFd>, std::string>> taken(4);
        {
            // The threads are joined at the end of this block, so all four answers are in before
            // they are read.
            std::vector<std::jthread> renders;
            for (auto& slot_taken : taken)
                renders.emplace_back([&slot_taken] { slot_taken = take_render_slot(1); });
        }
        if (!c.replaced) {
            for (const auto& slot_taken : taken) {
                ASSERT_FALSE(slot_taken.has_value()) << c.what;
                EXPECT_EQ(slot_taken.error(), refused) << c.what;
            }
            continue;
        }
        // A render has the slot only if there was no error and a descriptor came back; exactly one
        // of the four may have both.
        EXPECT_EQ(std::ranges::count_if(taken, [](const auto& t) { return t && *t; }), 1) << c.what;
        struct stat info {};
        // lstat looks at the name itself. With stat, a link left in place would pass for the
        // regular file it points to.
        ASSERT_EQ(lstat(slot.c_str(), &info), 0) << c.what;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << c.what;
        EXPECT_EQ(info.st_uid, geteuid()) << c.what;
    }
    // Neither link was written through: the target keeps its text, and the missing one wasn't
    // created.
    EXPECT_EQ(test::read_file(elsewhere), "kept");
    EXPECT_FALSE(fs::exists(fs::symlink_status(missing)));

    // The folder with a file in it stays: a background render fails at once, naming it.
    const test::ScopedEnv one_slot("TAVROLIN_RENDER_SLOTS", "1");
    FakeRenderProgram program(TAV_PROGRAM);
    const fs::path project =
        test::write_project_in(world.root(), test::still_board_project(1.0f, Shape::Wide));
    const auto launched = launch_render_job(project, world.root() / "out.gif", 360, Shape::Wide);
    ASSERT_TRUE(launched.has_value()) << launched.error();
    // Without a deadline, a render that went on waiting for the slot would hang the test. Slow
    // builds get more time.
    const auto give_up = std::chrono::steady_clock::now() + 10s * test::build_slowness;
    while (render_job_active(*load_render_job(launched->id)) &&
           std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(10ms);
    }
    const std::optional<JobInfo> ended = load_render_job(launched->id);
    EXPECT_EQ(ended->state, "failed");
    EXPECT_EQ(ended->message, refused);
    EXPECT_FALSE(fs::exists(world.root() / "out.gif"));
}

// A cancel the job command acknowledges is one the render honours: the job ends cancelled, with
// nothing at the output's name and no temporary beside it; a cancel too late for that is told the
// job is done, its video in place. Four renders of a short video run at once, each cancelled by
// the command after a delay of its own, spread over the render: its frames are drawn within the
// first, and the others mostly come while ffmpeg finishes and the video is about to take its name.
TEST(JobCancel, ACancelAcknowledgedEndsTheJobCancelledWithNothingPublished) {
    JobsWorld world;
    constexpr int renders = 4;
    // A slot for each render, so none of them waits in the queue and the delays fall within the
    // rendering.
    const test::ScopedEnv slots("TAVROLIN_RENDER_SLOTS", std::to_string(renders));
    FakeRenderProgram program(TAV_PROGRAM);
    const fs::path project =
        test::write_project_in(world.root(), test::still_board_project(0.6f, Shape::Wide));
    const fs::path outputs = world.root() / "out";
    fs::create_directory(outputs);
    // One render with its cancel command. The command is empty until its delay has passed, and is
    // kept so that its answer can be read once all have been started.
    struct Cancel {
        std::chrono::milliseconds delay;
        JobInfo job;
        std::optional<ChildProcess> command;
    };
    std::vector<Cancel> cancels;
    for (int step = 0; step < renders; ++step)
        cancels.push_back({step * 200ms * test::build_slowness, {}, {}});
    // Taken before the first launch. The commands sleep until a time counted from here, so time
    // spent launching doesn't add to the delays of 0, 200, 400 and 600 milliseconds, each times
    // the build's slowness.
    const auto launched_at = std::chrono::steady_clock::now();
    for (Cancel& cancel : cancels) {
        const auto launched = launch_render_job(
            project, outputs / fmt::format("{}.mp4", cancel.delay.count()), 360, Shape::Wide);
        ASSERT_TRUE(launched.has_value()) << launched.error();
        cancel.job = *launched;
    }
    for (Cancel& cancel : cancels) {
        std::this_thread::sleep_until(launched_at + cancel.delay);
        // Only started here and waited for further down, so a slow command doesn't push back the
        // cancels after it.
        auto command = test::start_tavrolin({"job", cancel.job.id, "--cancel"}, world.root());
        ASSERT_TRUE(command.has_value()) << command.error();
        cancel.command.emplace(std::move(*command));
    }
    const auto give_up = std::chrono::steady_clock::now() + 30s * test::build_slowness;
    for (Cancel& cancel : cancels) {
        const test::ProgramRun run = test::finish_tavrolin(*cancel.command, 30s);
        // An acknowledged cancel doesn't mean the job has ended yet, so its state and output are
        // read only once it is no longer active. All jobs share one deadline.
        while (render_job_active(*load_render_job(cancel.job.id)) &&
               std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(10ms);
        }
        const std::string state = load_render_job(cancel.job.id)->state;
        const bool published = fs::exists(cancel.job.out);
        // Which way the race went isn't known beforehand, so the command's own answer picks the
        // branch, and the record and the output must agree with it.
        if (run.out == fmt::format("Cancelling {}.\n", cancel.job.id)) {
            EXPECT_EQ(state, "cancelled") << cancel.delay.count() << " ms";
            EXPECT_FALSE(published) << cancel.delay.count() << " ms";
        } else {
            EXPECT_EQ(run.err, fmt::format("Job {} isn't running (it's done).\n", cancel.job.id))
                << cancel.delay.count() << " ms";
            EXPECT_EQ(run.exit_code, 1);
            EXPECT_EQ(state, "done");
            EXPECT_TRUE(published);
        }
    }
    // Only the videos made whole and kept: no temporary is left beside them.
    for (const std::string& name : test::names_in(outputs))
        EXPECT_TRUE(name.ends_with(".mp4") && !name.starts_with(".")) << name;
}

TEST(RelaunchExecutable, PrefersAnAppImageThatIsAFile) {
    test::TempDir dir;
    const fs::path image = dir.path() / "Tavrolin.AppImage";
    test::write_file(image, "image");
    // The test program itself, which is what the function has to fall back to when the variable
    // names a folder or a path that doesn't exist.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const struct {
        std::optional<std::string> appimage;
        std::string program;
    } cases[] = {
        {image.string(), image.string()},
        {dir.path().string(), self},
        {(dir.path() / "missing").string(), self},
        {"", self},
        {std::nullopt, self},
    };
    for (const auto& c : cases) {
        // Set anew for each case and put back at the end of the round.
        test::ScopedEnv appimage("APPIMAGE", c.appimage);
        EXPECT_EQ(relaunch_executable(), c.program) << c.appimage.value_or("(unset)");
    }
    test::ScopedEnv no_appimage("APPIMAGE", std::nullopt);
    // With no other program set, the background render is this same executable. This relies on
    // earlier tests having taken back their fake program.
    EXPECT_EQ(background_render_program(), self);
}

// The path is joined but not simplified: where "a" is a link to another folder, "a/.." isn't the
// current folder, so dropping the pair could name another file.
TEST(AbsolutePath, JoinsARelativePathToTheCurrentFolderAsItIs) {
    const fs::path current = fs::current_path();
    EXPECT_EQ(absolute_path("/a/../b"), fs::path("/a/../b"));
    EXPECT_EQ(absolute_path("a/../b/./c"), current / "a/../b/./c");
}

}  // namespace
}  // namespace tav
