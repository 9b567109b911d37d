/*
 * Checks that saving a file is all or nothing: the target gets the whole new content, or it keeps
 * what it had and no temporary stays beside it. write_file_atomic is tried as a single call,
 * PendingFile as begin, sometimes a write by name, and then commit or destruction. Each test works
 * in a TempDir and compares the names found there, which is how a leftover temporary shows. Links,
 * device nodes, dead writers and a read-only folder supply the hard cases.
 */
#include "platform/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "platform/errno_text.h"
#include "tests/platform/test_files.h"
#include "tests/platform/unprivileged_child.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::names_in;
using test::permissions;
using test::TempDir;

TEST(WriteFileAtomic, CreatesAndReplacesWholeFiles) {
    TempDir tmp;
    const fs::path target = tmp.path() / "notes.txt";
    // With this mask a new file asked for as 0666 gets 0640. The mask belongs to the whole
    // process, so it is put back before an assertion can return from the test.
    const mode_t old_umask = umask(027);
    const auto created = write_file_atomic(target, "first");
    umask(old_umask);
    ASSERT_TRUE(created.has_value()) << created.error();
    EXPECT_EQ(test::read_file(target), "first");
    EXPECT_EQ(permissions(target), 0640u);

    // 0600 is not what creation gave, so finding it after each replacement shows that the mode is
    // taken over from the old file rather than worked out again.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    std::string large(3 * 1024 * 1024 + 5, '\0');
    // 253 shares no factor with a power of two, so blocks don't repeat: 4096 bytes on, the pattern
    // is 48 steps further, and a misplaced block shows.
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i % 253);
    // From large to empty to short, so that any tail of the longer content left behind would show.
    for (const std::string& bytes : {large, std::string(), std::string("last")}) {
        const auto replaced = write_file_atomic(target, bytes);
        ASSERT_TRUE(replaced.has_value()) << replaced.error();
        EXPECT_TRUE(test::read_file(target) == bytes);
        EXPECT_EQ(permissions(target), 0600u);
    }
    EXPECT_EQ(names_in(tmp.path()), std::set<std::string>{"notes.txt"});
}

// A project saved where it can't be (or any other whole file): the sentence names the path, and
// nothing there changes; a device or a FIFO is never replaced by a regular file.
TEST(WriteFileAtomic, FailureLeavesEverythingAsItWas) {
    TempDir tmp;
    test::write_file(tmp.path() / "file", "a file");
    fs::create_directories(tmp.path() / "folder/inside");
    fs::create_symlink("loop", tmp.path() / "loop");
    fs::create_symlink("folder", tmp.path() / "link to folder");
    test::make_device_node(tmp.path() / "device");
    fs::create_symlink("device", tmp.path() / "talk.tavrodoc");
    const test::NodeIdentity device = test::node_identity(tmp.path() / "device");
    struct Case {
        const char* name;
        fs::path target;
        const char* reason;
    };
    const Case cases[] = {
        {"missing folder", tmp.path() / "missing/notes.txt", "No such file or directory"},
        {"a file for a folder", tmp.path() / "file/notes.txt", "Not a directory"},
        {"a folder in the way", tmp.path() / "folder", "Is a directory"},
        {"a link to itself", tmp.path() / "loop", "Too many levels of symbolic links"},
        {"a link to a folder", tmp.path() / "link to folder", "Is a directory"},
        {"a device", tmp.path() / "device", "Not a regular file"},
        {"a link to a device", tmp.path() / "talk.tavrodoc", "Not a regular file"},
    };
    // No case may add or remove a name, so one snapshot serves them all and also catches a
    // temporary left by a failed save.
    const std::set<std::string> before = names_in(tmp.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = write_file_atomic(c.target, "new");
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(),
                  "Couldn't save " + c.target.string() + ": " + std::string(c.reason) + ".");
        EXPECT_EQ(names_in(tmp.path()), before);
    }
    EXPECT_EQ(test::read_file(tmp.path() / "file"), "a file");
    EXPECT_EQ(names_in(tmp.path() / "folder"), std::set<std::string>{"inside"});
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "loop"));
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "link to folder"));
    EXPECT_EQ(test::node_identity(tmp.path() / "device"), device);
    EXPECT_EQ(fs::read_symlink(tmp.path() / "talk.tavrodoc"), "device");
}

// A node put at the target while the new file was written is not replaced either.
TEST(PendingFile, ACommitLeavesANodeThatAppearedAtTheTarget) {
    TempDir tmp;
    const fs::path target = tmp.path() / "talk.gif";
    test::NodeIdentity device;
    {
        // The target doesn't exist yet when the file is begun; the node is made only afterwards,
        // so the refusal has to come from commit.
        std::expected<PendingFile, int> file = PendingFile::begin(target);
        ASSERT_TRUE(file) << file.error();
        test::make_device_node(target);
        device = test::node_identity(target);
        EXPECT_EQ(file->commit(), std::unexpected(not_regular_file));
        EXPECT_FALSE(file->committed());
    }
    EXPECT_EQ(test::node_identity(target), device);
    // The inner block has ended by now, so the uncommitted file is destroyed and its temporary
    // must be gone too.
    EXPECT_EQ(names_in(tmp.path()), std::set<std::string>{"talk.gif"});
}

// A link is followed to the file it finally names (a dangling one to the file it would name); that
// file is replaced beside itself and every link stays as it was.
TEST(WriteFileAtomic, SavesThroughLinks) {
    TempDir tmp;
    const fs::path docs = tmp.path() / "docs";
    const fs::path links = tmp.path() / "links";
    fs::create_directories(docs);
    fs::create_directories(links);
    test::write_file(docs / "talk.tavrodoc", "old text");
    // This 0600 is looked for again at the end, after four saves through links have replaced the
    // file.
    fs::permissions(docs / "talk.tavrodoc", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("talk.tavrodoc", docs / "same folder");
    fs::create_symlink(docs / "talk.tavrodoc", links / "absolute");
    fs::create_symlink("../docs/talk.tavrodoc", links / "relative");
    fs::create_symlink("relative", links / "chained");
    fs::create_symlink("../docs/new.tavrodoc", links / "dangling");
    struct Case {
        const char* name;
        fs::path link;
        fs::path real;
    };
    const Case cases[] = {
        {"same folder", docs / "same folder", docs / "talk.tavrodoc"},
        {"absolute", links / "absolute", docs / "talk.tavrodoc"},
        {"relative, another folder", links / "relative", docs / "talk.tavrodoc"},
        {"a link to a link", links / "chained", docs / "talk.tavrodoc"},
        {"dangling", links / "dangling", docs / "new.tavrodoc"},
    };
    const std::set<std::string> link_names = names_in(links);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path points_to = fs::read_symlink(c.link);
        // Each case writes its own text; with one text for all, a save that did nothing would pass
        // on what the case before it wrote.
        const std::string text = std::string("saved through ") + c.name;
        const auto saved = write_file_atomic(c.link, text);
        ASSERT_TRUE(saved.has_value()) << saved.error();
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(fs::read_symlink(c.link), points_to);
        EXPECT_FALSE(fs::is_symlink(c.real));
        EXPECT_EQ(test::read_file(c.real), text);
        EXPECT_EQ(names_in(links), link_names);
    }
    EXPECT_EQ(permissions(docs / "talk.tavrodoc"), 0600u);
    EXPECT_EQ(names_in(docs),
              (std::set<std::string>{"new.tavrodoc", "same folder", "talk.tavrodoc"}));
}

// Temporaries of writers that were killed half-way go when the folder is next written, whole or
// through a PendingFile (as an export's video is): only names of the writer's own pattern, left
// by a process that is gone, however recently.
TEST(WriteFileAtomic, RemovesTemporariesOfDeadWriters) {
    const std::string dead = std::to_string(test::dead_pid());
    const std::string alive = std::to_string(getpid());
    // A removable name has a dot, the target's name, .tmp-, a process id, a dash and sixteen
    // hexadecimal digits, with an optional extension after them. The kept rows each fail in one
    // point: a live process, no leading dot, a g among the digits, fifteen digits, process 0 or
    // -1, no target name, or mp4 without its dot. Ages from none to thirty hours make no
    // difference for a dead process. The .other.png row goes too, although a different file is
    // being written.
    const struct {
        std::string name;
        std::chrono::seconds age;
        bool kept;
    } cases[] = {
        {".talk.tavrodoc.tmp-" + dead + "-0123456789abcdef", std::chrono::minutes(5), false},
        {".other.png.tmp-" + dead + "-fedcba9876543210", std::chrono::hours(30), false},
        {".talk.tavrodoc.tmp-" + dead + "-00000000000000aa", std::chrono::seconds(0), false},
        {".talk.tavrodoc.tmp-" + alive + "-0123456789abcdef", std::chrono::minutes(5), true},
        {"talk.tavrodoc.tmp-" + dead + "-0123456789abcdef", std::chrono::minutes(5), true},
        {".talk.tavrodoc.tmp-" + dead + "-0123456789abcdeg", std::chrono::minutes(5), true},
        {".talk.tavrodoc.tmp-" + dead + "-0123456789abcde", std::chrono::minutes(5), true},
        {".talk.tavrodoc.tmp-0-0123456789abcdef", std::chrono::minutes(5), true},
        {".talk.tavrodoc.tmp--1-0123456789abcdef", std::chrono::minutes(5), true},
        {".tmp-" + dead + "-0123456789abcdef", std::chrono::minutes(5), true},
        {".talk.mp4.tmp-" + dead + "-0123456789abcdef.mp4", std::chrono::minutes(5), false},
        {".talk.mp4.tmp-" + dead + "-0123456789abcdefmp4", std::chrono::minutes(5), true},
    };
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "written whole" : "a pending file begun");
        // Each pass needs a fresh folder, since the first one deletes rows that the second must
        // find.
        TempDir tmp;
        std::set<std::string> kept;
        for (const auto& c : cases) {
            test::write_file(tmp.path() / c.name, "left over");
            test::set_changed_ago(tmp.path() / c.name, c.age);
            if (c.kept) kept.insert(c.name);
        }
        if (whole) {
            ASSERT_TRUE(write_file_atomic(tmp.path() / "talk.tavrodoc", "saved").has_value());
            kept.insert("talk.tavrodoc");
        } else {
            // Begun and dropped at once.
            ASSERT_TRUE(PendingFile::begin(tmp.path() / "talk.mp4", 0666, LinkTarget::follow,
                                           TempName::same_extension)
                            .has_value());
        }
        // In the second pass talk.mp4 itself isn't expected: the file was dropped without a
        // commit, so the target was never made.
        EXPECT_EQ(names_in(tmp.path()), kept);
    }
}

// A program ending without unwinding removes the temporaries still open; committed files and the
// targets of those it removed stay as they are.
TEST(PendingFile, OpenTemporariesCanBeRemovedFromOutside) {
    TempDir tmp;
    test::write_file(tmp.path() / "talk.mp4", "earlier video");
    auto video = PendingFile::begin(tmp.path() / "talk.mp4", 0666, LinkTarget::follow,
                                    TempName::same_extension);
    auto notes = PendingFile::begin(tmp.path() / "notes.txt");
    ASSERT_TRUE(video.has_value() && notes.has_value());
    // Committed before the removal, so notes.txt is a finished file that the call has to leave
    // alone.
    ASSERT_TRUE(notes->commit().has_value());
    {
        // Destroyed at the end of this block, so its temporary must already be gone when the
        // removal below runs.
        auto dropped = PendingFile::begin(tmp.path() / "dropped.txt");
        ASSERT_TRUE(dropped.has_value());
    }
    remove_open_temporaries();
    EXPECT_EQ(names_in(tmp.path()), (std::set<std::string>{"notes.txt", "talk.mp4"}));
    // Its temporary is gone, so there is nothing left to put in place and the earlier video stays.
    EXPECT_FALSE(video->commit().has_value());
    EXPECT_EQ(test::read_file(tmp.path() / "talk.mp4"), "earlier video");
}

// A temporary file another program writes by name keeps the target's extension, so that the
// program can tell the format; committed it becomes the target, dropped it goes.
TEST(PendingFile, ATemporaryWrittenByNameKeepsTheExtension) {
    TempDir tmp;
    // Only the part from the last dot counts, with its case kept: talk.tar.MOV gives .MOV, and
    // talk gives nothing.
    const struct {
        const char* name;
        std::string extension;
    } cases[] = {{"talk.mp4", ".mp4"}, {"talk.tar.MOV", ".MOV"}, {"talk", ""}};
    for (const auto& c : cases) {
        const fs::path target = tmp.path() / c.name;
        {
            auto dropped =
                PendingFile::begin(target, 0666, LinkTarget::follow, TempName::same_extension);
            ASSERT_TRUE(dropped.has_value()) << c.name;
            test::write_file(dropped->temp_path(), "half");
        }
        auto file = PendingFile::begin(target, 0666, LinkTarget::follow, TempName::same_extension);
        ASSERT_TRUE(file.has_value()) << c.name;
        const std::string prefix = fmt::format(".{}.tmp-{}-", c.name, getpid());
        const std::string temp = file->temp_path().filename().string();
        EXPECT_EQ(file->temp_path().parent_path(), tmp.path());
        EXPECT_TRUE(temp.starts_with(prefix) && temp.ends_with(c.extension)) << temp;
        // Sixteen characters stand between prefix and extension, as in the names of dead writers'
        // temporaries above. For talk.mp4 and a four-digit process id that makes 19 + 16 + 4 = 39.
        EXPECT_EQ(temp.size(), prefix.size() + 16 + c.extension.size()) << temp;
        test::write_file(file->temp_path(), "whole");
        ASSERT_TRUE(file->commit().has_value()) << c.name;
        EXPECT_EQ(test::read_file(target), "whole");
    }
    EXPECT_EQ(names_in(tmp.path()), (std::set<std::string>{"talk", "talk.mp4", "talk.tar.MOV"}));
}

TEST(WriteFileAtomic, ReadOnlyFolderKeepsTheOldFile) {
    TempDir tmp;
    const fs::path folder = tmp.path() / "read-only";
    const fs::path target = folder / "notes.txt";
    fs::create_directory(folder);
    test::write_file(target, "old content");
    const fs::perms read_and_enter = fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec;
    // The file itself is writable by everyone, so writing into it in place would succeed. The
    // refusal can then come only from the folder, where no new file can be made.
    fs::permissions(target, fs::perms::all);
    fs::permissions(folder, read_and_enter);
    // The other user must be able to pass through the outer folder, or the save would be refused
    // there and not at the folder under test.
    fs::permissions(tmp.path(), read_and_enter | fs::perms::owner_write);

    // Run as another user because root isn't held back by permission bits. The outcome comes back
    // as text, either "written" or the error, and an empty optional would fail the comparison
    // below.
    const std::optional<std::string> error = test::as_unprivileged_user([&] {
        const auto result = write_file_atomic(target, "new content");
        return result ? std::string("written") : result.error();
    });
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(error, "Couldn't save " + target.string() + ": Permission denied.");
    EXPECT_EQ(test::read_file(target), "old content");
    EXPECT_EQ(names_in(folder), std::set<std::string>{"notes.txt"});
}

}  // namespace
}  // namespace tav
