#include "model/autosave_files.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>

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

}  // namespace
}  // namespace tav
