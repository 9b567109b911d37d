/*
 * Checks where a session's project lands on disk and what a save leaves behind, both when it
 * succeeds and when it fails. The fixture points HOME and two XDG folders into a temporary folder,
 * so the tests can predict the path a save picks and list the folders exactly. A typical case
 * builds a session in memory, calls save_session_project, then compares the file with the
 * session's project; the session's path and its count of saves carry over from one save to the
 * next. The later cases go through session_media_folder, which saves a session without a path
 * before naming its folder, and the last one checks music file names.
 */
#include "mcp/tools/session_save.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "mcp/tools/mcp_session.h"
#include "mcp/tools/session_media.h"
#include "model/project_file.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Whole seconds since the epoch, the unit that stands in the agent-<seconds>.tavrodoc names, so
// the tests can work out the names a save may choose.
std::int64_t unix_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The exact text a saved file must hold. value() throws if the project can't be written, so a bad
// project fails the test here instead of matching an empty string.
std::string pretty(const Project& project) {
    return project_to_json_pretty(project).value();
}

// Opened on no file, so its path is unset and the first save has to choose one. The title exists
// only in memory and tells one session's file from another's.
McpSession session_titled(const std::string& title) {
    McpSession session = new_mcp_session(std::nullopt).session;
    session.project.title = title;
    return session;
}

// A home of the test's own, whose Documents folder the saves without a path go to.
class SessionSave : public testing::Test {
  protected:
    // Only the path: the fixture does not create the folder, so a test that needs something in it
    // creates it first.
    fs::path home() const { return temp_.path() / "home"; }
    fs::path agent_folder() const { return home() / "Documents" / "Tavrolin"; }
    const fs::path& temp() const { return temp_.path(); }

  private:
    test::TempDir temp_;
    // The three variables read temp_ while they are being built, and members are built in the
    // order of declaration, so temp_ must stay above them.
    test::ScopedEnv home_{"HOME", (temp_.path() / "home").string()};
    test::ScopedEnv config_{"XDG_CONFIG_HOME", (temp_.path() / "config").string()};
    test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", (temp_.path() / "run").string()};
};

TEST_F(SessionSave, WithoutAPathTheFirstSaveChoosesAgentSecondsInDocuments) {
    McpSession session = session_titled("First");
    // The clock may tick during the save, so it is read on both sides and any second between the
    // two readings is accepted. With 100 before and 101 after, agent-100.tavrodoc and
    // agent-101.tavrodoc both pass.
    const std::int64_t before = unix_now();
    ASSERT_TRUE(save_session_project(session).has_value());
    const std::int64_t after = unix_now();

    ASSERT_TRUE(session.path.has_value());
    EXPECT_EQ(session.path->parent_path(), agent_folder());
    const std::string name = session.path->filename().string();
    std::set<std::string> allowed;
    for (std::int64_t secs = before; secs <= after; ++secs)
        allowed.insert(fmt::format("agent-{}.tavrodoc", secs));
    EXPECT_TRUE(allowed.contains(name)) << name;
    EXPECT_EQ(test::read_file(*session.path), pretty(session.project));
    EXPECT_EQ(session.saves, 1u);

    // Later saves, whatever the clock says then, go to the same file.
    const fs::path first = *session.path;
    session.project.title = "Second";
    ASSERT_TRUE(save_session_project(session).has_value());
    EXPECT_EQ(session.path, first);
    EXPECT_EQ(test::read_file(first), pretty(session.project));
    EXPECT_EQ(session.saves, 2u);
    // The whole folder is compared, so a second agent file or a leftover temporary one would fail
    // here too.
    EXPECT_EQ(test::names_in(agent_folder()), std::set<std::string>{name});
}

TEST_F(SessionSave, SessionsSavingInOneSecondEachGetTheirOwnFile) {
    // Other writers' files for this second and the next, so the test is the same whichever
    // second the saves fall in.
    fs::create_directories(agent_folder());
    const std::int64_t now = unix_now();
    for (const std::int64_t secs : {now, now + 1})
        test::write_file(agent_folder() / fmt::format("agent-{}.tavrodoc", secs), "theirs");

    std::vector<McpSession> sessions;
    for (const char* title : {"A", "B", "C"})
        sessions.push_back(session_titled(title));
    // The sessions are all built before the first save, which keeps the saves close together and
    // makes a clash of names within one second likely.
    for (McpSession& session : sessions)
        ASSERT_TRUE(save_session_project(session).has_value());

    std::set<fs::path> paths;
    for (const McpSession& session : sessions) {
        ASSERT_TRUE(session.path.has_value());
        paths.insert(*session.path);
        EXPECT_EQ(test::read_file(*session.path), pretty(session.project));
        const std::string name = session.path->filename().string();
        // The plain name is taken for both seconds, so numbering starts at 2. Three saves in one
        // second end in -2, -3 and -4; if the clock ticks after the second save, they end in -2,
        // -3 and again -2, under another second. The suffixes may therefore repeat, and it is the
        // set of full paths that must hold three.
        EXPECT_TRUE(name.ends_with("-2.tavrodoc") || name.ends_with("-3.tavrodoc") ||
                    name.ends_with("-4.tavrodoc"))
            << name;
    }
    EXPECT_EQ(paths.size(), 3u);
    for (const std::int64_t secs : {now, now + 1})
        EXPECT_EQ(test::read_file(agent_folder() / fmt::format("agent-{}.tavrodoc", secs)),
                  "theirs");
    // Two files of the other writers plus three of the sessions make five.
    EXPECT_EQ(test::names_in(agent_folder()).size(), 5u) << "no temporary file is left";
}

TEST_F(SessionSave, AFailedSaveGivesTheSystemsSentenceAndLeavesNothing) {
    struct Case {
        const char* what;
        fs::path path;
        const char* error;
    };
    // Makes the parent folder work as well, and puts a folder exactly where the second case wants
    // its file.
    fs::create_directories(temp() / "work" / "taken.tavrodoc");
    const Case cases[] = {
        {"a missing folder", temp() / "work" / "missing" / "p.tavrodoc",
         "No such file or directory (os error 2)"},
        {"a folder at the path", temp() / "work" / "taken.tavrodoc",
         "Is a directory (os error 21)"},
    };
    for (const Case& c : cases) {
        McpSession session = session_titled("Kept in memory");
        session.path = c.path;
        const std::expected<void, std::string> saved = save_session_project(session);
        ASSERT_FALSE(saved.has_value()) << c.what;
        EXPECT_EQ(saved.error(), c.error) << c.what;
        // After a failure the session still has its path, its count and its unsaved edits, so the
        // same save can be tried again once the cause is gone.
        EXPECT_EQ(session.path, c.path) << c.what;
        EXPECT_EQ(session.saves, 0u) << c.what;
        EXPECT_EQ(session.project.title, "Kept in memory") << c.what;
    }
    // The missing folder was not created on the way, and the next line shows that nothing was put
    // inside the folder standing at the path.
    EXPECT_EQ(test::names_in(temp() / "work"), std::set<std::string>{"taken.tavrodoc"});
    EXPECT_TRUE(test::names_in(temp() / "work" / "taken.tavrodoc").empty());
}

TEST_F(SessionSave, AProjectTheFileCantHoldReservesNoName) {
    McpSession session = session_titled("Broken");
    // JSON has no way to write NaN, so the project can't be turned into text. The path is unset on
    // purpose: this save would otherwise go on to pick an agent name.
    session.project.end_hold_secs = NAN;
    const std::expected<void, std::string> saved = save_session_project(session);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), "The project can't be saved: `end_hold_secs` is not a finite number.");
    // With the path still unset, a later save of the mended project is free to choose its name
    // then.
    EXPECT_FALSE(session.path.has_value());
    EXPECT_TRUE(test::names_in(agent_folder()).empty());
}

TEST_F(SessionSave, WithoutADocumentsFolderTheFileGoesToThePrivateTemporaryFolder) {
    fs::create_directories(home());
    // A regular file called Documents makes it impossible to create Documents/Tavrolin below it,
    // which forces the save to look elsewhere.
    test::write_file(home() / "Documents", "a file where the folder would be");
    fs::create_directories(temp() / "run");
    // Owner-only access is what the XDG rules ask of a runtime folder, so the test sets it instead
    // of relying on the umask.
    fs::permissions(temp() / "run", fs::perms::owner_all);

    McpSession session = session_titled("Elsewhere");
    ASSERT_TRUE(save_session_project(session).has_value());
    ASSERT_TRUE(session.path.has_value());
    EXPECT_EQ(session.path->parent_path(), temp() / "run" / "Tavrolin");
    EXPECT_TRUE(session.path->filename().string().starts_with("agent-"));
    EXPECT_EQ(test::read_file(*session.path), pretty(session.project));
}

TEST_F(SessionSave, AFileThatDoesNotReadAsAProjectIsNeverReplaced) {
    struct Case {
        const char* what;
        const char* bytes;
        const char* error_start;
    };
    // In the last case \xe9 is a lone Latin-1 byte. UTF-8 would need two continuation bytes after
    // it, but a quote follows, so the bytes fail as text before their JSON matters.
    const Case cases[] = {
        {"not JSON", "{oops", "Not a Tavrolin project: "},
        {"empty", "", "Not a Tavrolin project: "},
        {"not UTF-8", "{\"title\": \"caf\xe9\"}", "Can't read "},
    };
    for (const Case& c : cases) {
        const fs::path mine = temp() / "mine.tavrodoc";
        test::write_file(mine, c.bytes);
        SessionStart start = new_mcp_session(mine);
        ASSERT_TRUE(start.read_error.has_value()) << c.what;
        EXPECT_TRUE(start.read_error->starts_with(c.error_start))
            << c.what << ": " << *start.read_error;
        // The session drops the path it was given and starts from an empty project. This is what
        // keeps the file from being overwritten: the save below has no path, so it picks an agent
        // name in Documents.
        EXPECT_FALSE(start.session.path.has_value()) << c.what;
        EXPECT_EQ(start.session.project, new_project()) << c.what;

        ASSERT_TRUE(save_session_project(start.session).has_value()) << c.what;
        EXPECT_EQ(start.session.path->parent_path(), agent_folder()) << c.what;
        EXPECT_EQ(test::read_file(mine), c.bytes) << c.what;
    }
}

TEST_F(SessionSave, ASessionOnAMissingFileCreatesItAtTheFirstSave) {
    const fs::path path = temp() / "new.tavrodoc";
    SessionStart start = new_mcp_session(path);
    // A missing file counts as a new project, not as a read error, so unlike an unreadable file it
    // keeps its path.
    EXPECT_FALSE(start.read_error.has_value());
    EXPECT_EQ(start.session.path, path);

    start.session.project.title = "Made here";
    ASSERT_TRUE(save_session_project(start.session).has_value());
    // Lists the top of the temporary folder: had the save fallen back to Documents, home would
    // show up here as well.
    EXPECT_EQ(test::names_in(temp()), std::set<std::string>{"new.tavrodoc"});

    // Opened again, it reads back as the same project.
    SessionStart again = new_mcp_session(path);
    EXPECT_FALSE(again.read_error.has_value());
    EXPECT_EQ(again.session.path, path);
    EXPECT_EQ(again.session.project, start.session.project);
}

// Two sessions without a path each get a media folder of their own, beside their own files, so
// their narration-1.wav clips never meet.
TEST_F(SessionSave, ASessionWithoutAPathTakesItsFileBeforeItsMediaFolder) {
    McpSession first = session_titled("One");
    McpSession second = session_titled("Two");
    // Neither session has been saved yet. Asking for the folder makes the first save, because the
    // folder's name comes from the file's name.
    const fs::path first_media = session_media_folder(first).value();
    const fs::path second_media = session_media_folder(second).value();
    ASSERT_TRUE(first.path && second.path);
    EXPECT_NE(first_media, second_media);
    for (const McpSession* session : {&first, &second}) {
        // The list holds the addresses of first and second themselves, not of copies, so comparing
        // pointers picks the matching folder.
        const fs::path media = session == &first ? first_media : second_media;
        // The folder takes the file's name without its extension: agent-100.tavrodoc goes with
        // "agent-100 media".
        EXPECT_EQ(media,
                  session->path->parent_path() / (session->path->stem().string() + " media"));
        EXPECT_TRUE(fs::is_directory(media));
        EXPECT_EQ(session->saves, 1u);
    }
    // A session with a path keeps it and saves nothing.
    EXPECT_EQ(session_media_folder(first).value(), first_media);
    EXPECT_EQ(first.saves, 1u);
}

// The file names its media folder's clips from its own folder, so the folder moves whole; opened
// again, the session has them where they are.
TEST_F(SessionSave, TheFileNamesItsMediaFromItsOwnFolder) {
    McpSession session = new_mcp_session(temp() / "talk.tavrodoc").session;
    const fs::path clip = session_media_folder(session).value() / "narration-1.wav";
    test::write_file(clip, "clip");
    Element item = new_element(session.project, Drawing{"Rocket"}, {0, 0});
    // In memory the clip has its full path; only the written file shortens it.
    item.narration.emplace().audio = clip.string();
    session.project.elements.push_back(item);
    ASSERT_TRUE(save_session_project(session).has_value());

    const Project written = project_from_json(test::read_file(temp() / "talk.tavrodoc")).value();
    // Parsed straight from the text, without the file's folder, so the path appears just as it was
    // stored.
    EXPECT_EQ(written.elements.at(0).narration->audio, "talk media/narration-1.wav");
    // Opening through a session turns the relative path back into the full one; otherwise the two
    // projects would differ in their audio.
    EXPECT_EQ(new_mcp_session(temp() / "talk.tavrodoc").session.project, session.project);
}

// Capitals become lower case, and separators, dots and spaces each become a dash, while an
// underscore stays. In "../x" three characters turn into three dashes, which after "music-" give
// "music----x-". No separator survives, so a mood can't lead out of the folder, and an empty mood
// falls back to upbeat.
TEST(MusicTrackPath, KeepsOnlyLowerCaseLettersDigitsAndDashesOfTheMood) {
    const std::string pid = std::to_string(::getpid());
    const struct {
        std::string mood;
        std::string name;
    } cases[] = {
        {"Upbeat", "music-upbeat-" + pid}, {"calm", "music-calm-" + pid},
        {"../x", "music----x-" + pid},     {"a/b\\c d", "music-a-b-c-d-" + pid},
        {"", "music-upbeat-" + pid},       {"Lo_fi-2", "music-lo_fi-2-" + pid},
    };
    for (const auto& c : cases) {
        const fs::path path = music_track_path("/m", c.mood);
        EXPECT_EQ(path, fs::path("/m") / c.name) << c.mood;
    }
}

}  // namespace
}  // namespace tav
