/*
 * Checks the tests made on an output path before any export starts, with real files, folders,
 * links and device nodes in a temporary folder. Each case gives a path and either an empty
 * message, when it can be written, or the exact error text. check_export_output covers videos,
 * GIFs and folders of frames, and check_still_output covers single pictures. After the cases run,
 * the folder is compared with what was set up, because a check must neither create, replace nor
 * empty anything.
 */
#include "export/output_check.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/export/encoder_run.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// What can be written passes and leaves nothing behind; what cannot is named with the system's
// reason. Only a regular file or nothing may stand where a file goes, links followed: a device
// stays a device.
TEST(CheckExportOutput, PassesWhatCanBeWrittenAndNamesWhatCannot) {
    const test::TempDir tmp;
    const fs::path root = tmp.path();
    test::write_file(root / "notes.txt", "a file");
    test::write_file(root / "old.mp4", "an older video");
    fs::create_directories(root / "taken.gif");
    fs::create_directories(root / "frames");
    // The link leads into a folder that doesn't exist, so no file could be made through it and the
    // case is refused.
    fs::create_symlink(root / "missing" / "talk.mp4", root / "link.mp4");
    // A relative target is resolved from the link's own folder, so this leads to root / "new.gif",
    // which can be created. A dangling link is therefore not an error in itself.
    fs::create_symlink("new.gif", root / "dangling.gif");
    test::make_device_node(root / "device");
    fs::create_symlink("device", root / "device.gif");
    fs::create_symlink("device", root / "device.mp4");
    // Following this link ends at a folder, so the error is the one for a directory although the
    // name looks like a video.
    fs::create_symlink("taken.gif", root / "folder.mp4");
    // Frame folders, each with one name of pictures 1 to 3 that stands for something else.
    const std::string picture = "frame_00002.png";
    const fs::path frame_folders[] = {root / "frames with a device", root / "frames with a link",
                                      root / "frames with a folder", root / "frames past ours"};
    for (const fs::path& folder : frame_folders) {
        fs::create_directories(folder);
        // An ordinary earlier frame may stand where a new one goes. Its text is compared at the
        // end to show that the check left it alone.
        test::write_file(folder / "frame_00001.png", "an earlier frame");
    }
    test::make_device_node(frame_folders[0] / picture);
    // The link sits one level down, so its target has to climb out of the frame folder to reach
    // the device.
    fs::create_symlink("../device", frame_folders[1] / picture);
    fs::create_directories(frame_folders[2] / picture);
    // The cases ask for three pictures, so number 4 is never written and a device standing there
    // is no obstacle.
    test::make_device_node(frame_folders[3] / "frame_00004.png");
    // Picture 3 is one of those to be written, but its link leads to a name that is free in the
    // same folder, so it passes like dangling.gif.
    fs::create_symlink("frame_00009.png", frame_folders[3] / "frame_00003.png");
    // Taken before the cases run, so that the comparison at the end can tell the same node from a
    // replacement.
    const test::NodeIdentity device = test::node_identity(root / "device");
    // The message names the path that was asked for and not where a link leads: device.gif is
    // reported as device.gif, not as device.
    const auto not_regular = [](const fs::path& path) {
        return "Couldn't create the file " + path.string() + ": Not a regular file.";
    };
    // Videos and GIFs need their folder to exist already, so missing/talk.mp4 is refused. A frame
    // folder may be several levels short, as new/deeper/frames is, unless an ordinary file stands
    // somewhere on the way.
    const struct {
        fs::path out;
        OutputKind kind;
        std::string message;  // empty: it can be written
    } cases[] = {
        {root / "talk.mp4", OutputKind::Mp4, ""},
        {root / "old.mp4", OutputKind::Mp4, ""},
        {root / "talk.gif", OutputKind::Gif, ""},
        {root / "dangling.gif", OutputKind::Gif, ""},
        {root / "frames", OutputKind::Frames, ""},
        {root / "new" / "deeper" / "frames", OutputKind::Frames, ""},
        {frame_folders[3], OutputKind::Frames, ""},
        {root / "device", OutputKind::Gif, not_regular(root / "device")},
        {root / "device.gif", OutputKind::Gif, not_regular(root / "device.gif")},
        {root / "device.mp4", OutputKind::Mp4, not_regular(root / "device.mp4")},
        {root / "folder.mp4", OutputKind::Mp4,
         "Couldn't create the file " + (root / "folder.mp4").string() + ": Is a directory."},
        {root / "device", OutputKind::Frames,
         "Couldn't create the folder " + (root / "device").string() + ": Not a directory."},
        {frame_folders[0], OutputKind::Frames, not_regular(frame_folders[0] / picture)},
        {frame_folders[1], OutputKind::Frames, not_regular(frame_folders[1] / picture)},
        {frame_folders[2], OutputKind::Frames,
         "Couldn't create the file " + (frame_folders[2] / picture).string() + ": Is a directory."},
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
        // The last argument is the number of pictures, which bounds the frame names looked at in a
        // frame folder.
        const std::expected<void, std::string> checked = check_export_output(c.out, c.kind, 3);
        if (c.message.empty()) {
            // The streamed part runs only when the expectation fails, so error() is never called
            // on a success.
            EXPECT_TRUE(checked) << checked.error();
        } else {
            // ASSERT is needed because error() on a result that holds a value is undefined.
            ASSERT_FALSE(checked);
            EXPECT_EQ(checked.error(), c.message);
        }
    }
    // Just the names set up above may remain. A leftover talk.mp4, new.gif or new folder would
    // show that the check had written something.
    EXPECT_EQ(test::names_in(root),
              (std::set<std::string>{"notes.txt", "old.mp4", "taken.gif", "frames", "link.mp4",
                                     "dangling.gif", "device", "device.gif", "device.mp4",
                                     "folder.mp4", "frames with a device", "frames with a link",
                                     "frames with a folder", "frames past ours"}));
    EXPECT_EQ(test::read_file(root / "old.mp4"), "an older video");
    // The frame folder passed its check, so an empty one here means that no trial file was left in
    // it.
    EXPECT_TRUE(fs::is_empty(root / "frames"));
    EXPECT_TRUE(fs::is_empty(root / "taken.gif"));
    EXPECT_EQ(test::node_identity(root / "device"), device);
    for (const fs::path& folder : frame_folders)
        EXPECT_EQ(test::read_file(folder / "frame_00001.png"), "an earlier frame");
}

TEST(CheckStillOutput, AMissingFolderIsFineAsItIsMadeAndOnlyAFileIsReplaced) {
    const test::TempDir tmp;
    const fs::path root = tmp.path();
    test::write_file(root / "notes.txt", "a file");
    test::write_file(root / "old.png", "an older picture");
    test::make_device_node(root / "device.png");
    // The link has a picture's extension but leads to the device, so the extension alone can't
    // make it pass.
    fs::create_symlink("device.png", root / "link.bmp");
    fs::create_directories(root / "taken.png");
    fs::create_symlink("taken.png", root / "folder.gif");
    const test::NodeIdentity device = test::node_identity(root / "device.png");
    // Unlike a video, a picture may go into folders that don't exist yet. A folder error names the
    // parent that is in the way, notes.txt here, and not the picture. The extension may be in
    // capitals, but there has to be one.
    const struct {
        fs::path out;
        std::string message;
    } cases[] = {
        {root / "shot.png", ""},
        {root / "old.png", ""},
        {root / "new" / "folder" / "shot.JPG", ""},
        {root / "device.png",
         "Couldn't create the file " + (root / "device.png").string() + ": Not a regular file."},
        {root / "link.bmp",
         "Couldn't create the file " + (root / "link.bmp").string() + ": Not a regular file."},
        {root / "taken.png",
         "Couldn't create the file " + (root / "taken.png").string() + ": Is a directory."},
        {root / "folder.gif",
         "Couldn't create the file " + (root / "folder.gif").string() + ": Is a directory."},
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
    // The set has no "new", although new/folder/shot.JPG passed: the check accepts a missing
    // folder without making it.
    EXPECT_EQ(test::names_in(root), (std::set<std::string>{"notes.txt", "old.png", "device.png",
                                                           "link.bmp", "taken.png", "folder.gif"}));
    EXPECT_EQ(test::read_file(root / "old.png"), "an older picture");
    // The device was named directly and through link.bmp, and has to be the same node after both.
    EXPECT_EQ(test::node_identity(root / "device.png"), device);
    EXPECT_TRUE(fs::is_empty(root / "taken.png"));
}

}  // namespace
}  // namespace tav
