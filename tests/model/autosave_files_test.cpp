#include "model/autosave_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

Autosave record_at(uint64_t saved_at, std::string title) {
    Autosave a;
    a.saved_at = saved_at;
    a.project = new_project();
    a.project.title = std::move(title);
    return a;
}

// Writes a record as a crashed editor would have left it, changed `age` ago.
void leave_autosave(const fs::path& path, const Autosave& record,
                    std::chrono::seconds age = std::chrono::minutes(5)) {
    test::write_file(path, autosave_to_json(record).value());
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

std::vector<std::string> titles(const std::vector<RecoverableAutosave>& found) {
    std::vector<std::string> out;
    for (const auto& f : found)
        out.push_back(f.record.project.title);
    return out;
}

TEST(AutosaveFolder, LivesInTheDataFolderUnderTheProcessId) {
    test::TempDir temp;
    test::ScopedEnv data_home("XDG_DATA_HOME", temp.path().string());
    EXPECT_EQ(ensure_autosave_folder(), temp.path() / "Tavrolin" / "autosave");
    EXPECT_TRUE(fs::is_directory(temp.path() / "Tavrolin" / "autosave"));
    EXPECT_EQ(autosave_path(),
              temp.path() / "Tavrolin" / "autosave" / (std::to_string(getpid()) + ".tavrodoc"));
}

TEST(FindRecoverableAutosaves, ListsOldReadableRecordsNewestFirst) {
    test::TempDir temp;
    const fs::path& dir = temp.path();
    leave_autosave(dir / "100.tavrodoc", record_at(1000, "older"));
    leave_autosave(dir / "200.tavrodoc", record_at(2000, "newer"));
    leave_autosave(dir / "300.tavrodoc", record_at(1500, "fresh"), std::chrono::seconds(30));
    leave_autosave(dir / "400.tavrodoc", record_at(9000, "own"));
    leave_autosave(dir / "notes.txt", record_at(9000, "text file"));
    leave_autosave(dir / "500.TAVRODOC", record_at(9000, "capitals"));
    leave_autosave(dir / ".tavrodoc", record_at(9000, "no stem"));
    test::write_file(dir / "600.tavrodoc", "{\"saved_at\": 5, broken");
    test::write_file(dir / "700.tavrodoc", "{\"saved_at\":5,\"project\":{}}");
    fs::create_directory(dir / "folder.tavrodoc");
    // A record of a never-saved project without `original` is offered; one without `version` is
    // not.
    std::string no_original = autosave_to_json(record_at(1200, "no original")).value();
    no_original.replace(0, no_original.find("\"saved_at\""), "{");
    test::write_file(dir / "800.tavrodoc", no_original);
    fs::last_write_time(dir / "800.tavrodoc",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    std::string no_version = autosave_to_json(record_at(1300, "no version")).value();
    const auto v = no_version.find("\"version\"");
    no_version.erase(v, no_version.find("\"project\"") - v);
    test::write_file(dir / "900.tavrodoc", no_version);
    fs::last_write_time(dir / "900.tavrodoc",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));

    const auto found = find_recoverable_autosaves(dir, dir / "400.tavrodoc");
    EXPECT_EQ(titles(found), (std::vector<std::string>{"newer", "no original", "older"}));
    EXPECT_EQ(found[0].path, dir / "200.tavrodoc");
    EXPECT_FALSE(found[1].record.original.has_value());

    // The fresh one is offered once it is more than 91 s old.
    fs::last_write_time(dir / "300.tavrodoc",
                        fs::file_time_type::clock::now() - std::chrono::minutes(2));
    EXPECT_EQ(titles(find_recoverable_autosaves(dir, dir / "400.tavrodoc")),
              (std::vector<std::string>{"newer", "fresh", "no original", "older"}));
    EXPECT_TRUE(find_recoverable_autosaves(dir / "missing", dir / "400.tavrodoc").empty());
}

TEST(FindRecoverableAutosaves, OffersARecordFrom91SecondsOn) {
    test::TempDir temp;
    const fs::path& dir = temp.path();
    leave_autosave(dir / "100.tavrodoc", record_at(1, "90 s"), std::chrono::seconds(90));
    leave_autosave(dir / "200.tavrodoc", record_at(1, "91 s"), std::chrono::seconds(91));
    EXPECT_EQ(titles(find_recoverable_autosaves(dir, dir / "own.tavrodoc")),
              std::vector<std::string>{"91 s"});
}

TEST(AutosaveClaim, WritesWholeRecordsAndDeletesOnRelease) {
    test::TempDir temp;
    auto claim = claim_autosave_file(temp.path(), 4242);
    ASSERT_TRUE(claim.has_value()) << claim.error();
    EXPECT_EQ(claim->path, temp.path() / "4242.tavrodoc");
    Autosave record = record_at(77, "first");
    record.original = "/home/me/talk.tavrodoc";
    ASSERT_TRUE(write_autosave(*claim, record).has_value());
    ASSERT_TRUE(write_autosave(*claim, record_at(78, "second")).has_value());
    EXPECT_EQ(autosave_from_json(test::read_file(claim->path)).value(), record_at(78, "second"));
    EXPECT_FALSE(fs::exists(temp.path() / "4242.tmp"));

    // A record that cannot be written leaves the last one in place.
    Autosave broken = record_at(79, "broken");
    broken.project.music_volume = NAN;
    EXPECT_FALSE(write_autosave(*claim, broken).has_value());
    EXPECT_EQ(autosave_from_json(test::read_file(claim->path)).value().saved_at, 78u);

    release_autosave(*claim);
    EXPECT_FALSE(fs::exists(temp.path() / "4242.tavrodoc"));
}

// Runs `body` in a child process that then waits to be killed; returns its pid once `body` ran.
pid_t in_child(const std::function<void()>& body) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        body();
        (void)!write(ready[1], "x", 1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char c;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    return pid;
}

void end_child(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

TEST(AutosaveClaim, ALivingEditorsFileIsNeitherOfferedNorTakenOver) {
    test::TempDir temp;
    const fs::path& dir = temp.path();
    // Another editor, process 4242, claims its file and autosaves.
    const pid_t editor = in_child([&] {
        auto claim = claim_autosave_file(dir, 4242);
        if (!claim || !write_autosave(*claim, record_at(10, "theirs"))) _exit(3);
        fs::last_write_time(claim->path, fs::file_time_type::clock::now() - std::chrono::hours(1));
        static AutosaveClaim held = std::move(*claim);
    });
    EXPECT_TRUE(find_recoverable_autosaves(dir, dir / "1.tavrodoc").empty());

    // A second editor given the same process id leaves that file alone.
    auto mine = claim_autosave_file(dir, 4242);
    ASSERT_TRUE(mine.has_value());
    EXPECT_EQ(mine->path, dir / "4242-2.tavrodoc");
    ASSERT_TRUE(write_autosave(*mine, record_at(20, "mine")).has_value());
    EXPECT_EQ(autosave_from_json(test::read_file(dir / "4242.tavrodoc")).value().project.title,
              "theirs");

    // Once the other editor is gone (crashed), its work is offered; ours is not.
    end_child(editor);
    EXPECT_EQ(titles(find_recoverable_autosaves(dir, mine->path)),
              (std::vector<std::string>{"theirs"}));
    // Even under our own name: a file we do not hold is someone else's work.
    fs::last_write_time(mine->path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(titles(find_recoverable_autosaves(dir, dir / "other.tavrodoc")),
              (std::vector<std::string>{"theirs"}));
    release_autosave(*mine);
}

// Whatever is planted at the name earlier versions used for the temporary file is neither
// written through nor in the way.
TEST(AutosaveClaim, WritesPastFilesPlantedAtTheOldTemporaryName) {
    const struct {
        const char* name;
        std::function<void(const fs::path& victim, const fs::path& planted)> plant;
    } cases[] = {
        {"hard link", [](const fs::path& victim,
                         const fs::path& planted) { fs::create_hard_link(victim, planted); }},
        {"symbolic link", [](const fs::path& victim,
                             const fs::path& planted) { fs::create_symlink(victim, planted); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir temp;
        const fs::path victim = temp.path() / "victim.txt";
        const fs::path dir = temp.path() / "autosave";
        fs::create_directory(dir);
        test::write_file(victim, "not yours");
        c.plant(victim, dir / "4242.tmp");
        auto claim = claim_autosave_file(dir, 4242);
        ASSERT_TRUE(claim.has_value()) << claim.error();
        const auto written = write_autosave(*claim, record_at(5, "saved"));
        ASSERT_TRUE(written.has_value()) << written.error();
        EXPECT_EQ(autosave_from_json(test::read_file(claim->path)).value(), record_at(5, "saved"));
        EXPECT_EQ(test::read_file(victim), "not yours");
        release_autosave(*claim);
    }
}

// An editor that keeps autosaving is never offered, however the listing falls between its
// writes: the file a listing opened may be replaced before the listing locks it.
TEST(FindRecoverableAutosaves, NeverOffersAnEditorWhileItWrites) {
    test::TempDir temp;
    const fs::path& dir = temp.path();
    std::atomic<bool> stop = false;
    std::atomic<int> writes = 0;
    std::vector<std::jthread> editors;
    for (pid_t pid : {4242, 4343, 4444}) {
        editors.emplace_back([&, pid] {
            auto claim = claim_autosave_file(dir, pid);
            if (!claim) return;
            // Each new file is made to look old, so that only its lock keeps it from the listing.
            const timespec old[2] = {{.tv_sec = 1000, .tv_nsec = 0},
                                     {.tv_sec = 1000, .tv_nsec = 0}};
            while (!stop) {
                if (write_autosave(*claim, record_at(1, "living"))) ++writes;
                futimens(claim->lock.get(), old);
            }
            release_autosave(*claim);
        });
    }
    std::set<std::string> offered;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    while (std::chrono::steady_clock::now() < end) {
        for (const RecoverableAutosave& found : find_recoverable_autosaves(dir, dir / "1.tavrodoc"))
            offered.insert(found.path.filename().string());
    }
    stop = true;
    editors.clear();
    EXPECT_GT(writes, 0);
    EXPECT_TRUE(offered.empty()) << *offered.begin();
}

// Only regular files are read: a FIFO, which would block a reader, is passed over at once.
TEST(FindRecoverableAutosaves, PassesOverFilesThatAreNotRegular) {
    test::TempDir temp;
    const fs::path& dir = temp.path();
    leave_autosave(dir / "100.tavrodoc", record_at(1000, "readable"));
    const fs::path fifo = dir / "200.tavrodoc";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    test::set_changed_ago(fifo, std::chrono::minutes(5));

    auto listing = std::async(std::launch::async,
                              [&] { return find_recoverable_autosaves(dir, dir / "1.tavrodoc"); });
    if (listing.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Lets a reader stuck in opening the FIFO go on, so the test ends.
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        listing.wait();
        if (writer >= 0) close(writer);
        FAIL() << "the listing blocked on the FIFO";
    }
    EXPECT_EQ(titles(listing.get()), (std::vector<std::string>{"readable"}));
}

// A file far larger than any project is passed over without being read: it would take as much
// memory as it is long.
TEST(FindRecoverableAutosaves, PassesOverFilesTooLargeForAProject) {
    test::TempDir temp;
    const fs::path& dir = temp.path();
    leave_autosave(dir / "100.tavrodoc", record_at(1000, "readable"));
    const fs::path huge = dir / "200.tavrodoc";
    test::write_file(huge, "{");
    fs::resize_file(huge, std::uintmax_t{2} << 30);
    test::set_changed_ago(huge, std::chrono::minutes(5));

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(titles(find_recoverable_autosaves(dir, dir / "1.tavrodoc")),
              (std::vector<std::string>{"readable"}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

// Leftovers of editors that were killed go when the folder is listed: temporary files and claims
// that never got a record, of processes that are gone; a claim changed within the last 91 s is
// passed over as any recent autosave is.
TEST(FindRecoverableAutosaves, RemovesLeftoversOfDeadEditors) {
    test::TempDir temp;
    const fs::path& dir = temp.path();
    const std::string dead = std::to_string(test::dead_pid());
    const std::string alive = std::to_string(getpid());
    const auto old = std::chrono::minutes(5);
    const auto fresh = std::chrono::seconds(20);
    const struct {
        std::string name;
        std::chrono::seconds age;
        bool kept;
    } cases[] = {
        {"." + dead + ".tavrodoc.tmp-" + dead + "-0123456789abcdef", old, false},
        {dead + ".tmp", old, false},
        {dead + "-2.tmp", old, false},
        {dead + ".tavrodoc", old, false},
        {dead + "-3.tavrodoc", old, false},
        {dead + "-4.tavrodoc", fresh, true},
        {dead + "-5.tmp", fresh, false},
        {alive + ".tavrodoc", old, true},
        {alive + "-2.tmp", old, true},
        {"." + alive + ".tavrodoc.tmp-" + alive + "-0123456789abcdef", old, true},
        {dead + ".txt", old, true},
        {dead + "x.tmp", old, true},
        {"x" + dead + ".tavrodoc", old, true},
        {"0.tmp", old, true},
    };
    std::set<std::string> kept = {"10.tavrodoc"};
    for (const auto& c : cases) {
        test::write_file(dir / c.name, "");
        test::set_changed_ago(dir / c.name, c.age);
        if (c.kept) kept.insert(c.name);
    }
    // A record left by a dead editor stays, to be offered.
    leave_autosave(dir / "10.tavrodoc", record_at(1000, "crashed"));

    EXPECT_EQ(titles(find_recoverable_autosaves(dir, dir / "1.tavrodoc")),
              (std::vector<std::string>{"crashed"}));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, kept);
}

}  // namespace
}  // namespace tav
