#include "export/output_check.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/test_files.h"
#include "tests/export/encoder_run.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// What can be written passes and leaves nothing behind; what cannot is named with the system's
// reason.
TEST(CheckExportOutput, PassesWhatCanBeWrittenAndNamesWhatCannot) {
    const test::TempDir tmp;
    const fs::path root = tmp.path();
    test::write_file(root / "notes.txt", "a file");
    test::write_file(root / "old.mp4", "an older video");
    fs::create_directories(root / "taken.gif");
    fs::create_directories(root / "frames");
    fs::create_symlink(root / "missing" / "talk.mp4", root / "link.mp4");
    const struct {
        fs::path out;
        OutputKind kind;
        std::string message;  // empty: it can be written
    } cases[] = {
        {root / "talk.mp4", OutputKind::Mp4, ""},
        {root / "old.mp4", OutputKind::Mp4, ""},
        {root / "talk.gif", OutputKind::Gif, ""},
        {root / "frames", OutputKind::Frames, ""},
        {root / "new" / "deeper" / "frames", OutputKind::Frames, ""},
        {root / "missing" / "talk.mp4", OutputKind::Mp4,
         "Couldn't create the file " + (root / "missing" / "talk.mp4").string() +
             ": No such file or directory."},
        {root / "link.mp4", OutputKind::Mp4,
         "Couldn't create the file " + (root / "link.mp4").string() +
             ": No such file or directory."},
        {root / "missing" / "talk.gif", OutputKind::Gif,
         "Couldn't create the file " + (root / "missing" / "talk.gif").string() +
             ": No such file or directory."},
        {root / "taken.gif", OutputKind::Gif,
         "Couldn't create the file " + (root / "taken.gif").string() + ": Is a directory."},
        {root / "notes.txt", OutputKind::Frames,
         "Couldn't create the folder " + (root / "notes.txt").string() + ": Not a directory."},
        {root / "notes.txt" / "a" / "frames", OutputKind::Frames,
         "Couldn't create the folder " + (root / "notes.txt" / "a" / "frames").string() +
             ": Not a directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out.string());
        const std::expected<void, std::string> checked = check_export_output(c.out, c.kind);
        if (c.message.empty()) {
            EXPECT_TRUE(checked) << checked.error();
        } else {
            ASSERT_FALSE(checked);
            EXPECT_EQ(checked.error(), c.message);
        }
    }
    EXPECT_EQ(test::names_in(root),
              (std::set<std::string>{"notes.txt", "old.mp4", "taken.gif", "frames", "link.mp4"}));
    EXPECT_EQ(test::read_file(root / "old.mp4"), "an older video");
    EXPECT_TRUE(fs::is_empty(root / "frames"));
    EXPECT_TRUE(fs::is_empty(root / "taken.gif"));
}

TEST(CheckStillOutput, AMissingFolderIsFineAsItIsMade) {
    const test::TempDir tmp;
    const fs::path root = tmp.path();
    test::write_file(root / "notes.txt", "a file");
    const struct {
        fs::path out;
        std::string message;
    } cases[] = {
        {root / "shot.png", ""},
        {root / "new" / "folder" / "shot.JPG", ""},
        {root / "notes.txt" / "shot.png",
         "Couldn't create the folder " + (root / "notes.txt").string() + ": Not a directory."},
        {root / "shot",
         "Couldn't save the picture: the file name has no extension to choose a "
         "format by."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out.string());
        const std::expected<void, std::string> checked = check_still_output(c.out);
        if (c.message.empty()) {
            EXPECT_TRUE(checked) << checked.error();
        } else {
            ASSERT_FALSE(checked);
            EXPECT_EQ(checked.error(), c.message);
        }
    }
    EXPECT_EQ(test::names_in(root), std::set<std::string>{"notes.txt"});
}

}  // namespace
}  // namespace tav
