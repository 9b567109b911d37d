#include "export/render_still.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/png.h"
#include "tests/cards/card_test_engine.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// A dark blue board with a sun drawn from 0.5 s to 2.5 s: nothing of it shows at 0 s.
Project sun_project() {
    Project project = new_project();
    // The hand, texture and vignette are all turned off so that undrawn pixels have exactly the
    // background's bytes, which all_background compares without a tolerance.
    project.hand_look = HandLook::Classic;
    project.hand = Pen::None;
    project.texture = Texture::Clean;
    project.vignette = false;
    project.background = {20, 40, 80};
    project.elements.push_back(new_element(project, Drawing{"Sun"}, {960.0f, 540.0f}));
    project.elements[0].move_secs = 0.5f;
    project.elements[0].draw_secs = 2.0f;
    return project;
}

// A file that can't be read records a test failure and gives no bytes. Without that record, two
// unreadable files would compare as equal.
std::vector<uint8_t> picture_bytes(const fs::path& path) {
    const auto picture = gfx::read_png(path);
    EXPECT_TRUE(picture) << picture.error();
    return picture ? picture->bytes : std::vector<uint8_t>{};
}

// A still whose progress nothing watches.
std::expected<void, std::string> draw_still(const Project& project, float time, const fs::path& out,
                                            uint32_t quality, Shape shape) {
    // A new progress for each call, so nothing set during one still carries over to the next.
    ExportProgress progress;
    return render_still(project, time, out, quality, shape, progress);
}

// Expects whole RGBA pixels, four bytes each, and ignores alpha. An empty picture counts as not
// background, so a failed read can't pass for a blank board.
bool all_background(const std::vector<uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        if (bytes[i] != 20 || bytes[i + 1] != 40 || bytes[i + 2] != 80) return false;
    }
    return !bytes.empty();
}

TEST(RenderStill, DrawsOneMomentIntoAPictureOfItsExtension) {
    const test::TempDir temp;
    const test::ScopedEnv data("XDG_DATA_HOME", (temp.path() / "data").string());
    const Project project = sun_project();

    // Neither "new" nor "folder" exists yet: saving a still makes the folders it needs, unlike
    // save_picture, which reports a missing one.
    const fs::path upper = temp.path() / "new" / "folder" / "shot.PNG";
    const auto saved = draw_still(project, 3.0f, upper, 360, Shape::Square);
    ASSERT_TRUE(saved) << saved.error();
    const auto drawn = gfx::read_png(upper);
    ASSERT_TRUE(drawn) << drawn.error();
    EXPECT_EQ(drawn->width, 360u);
    EXPECT_EQ(drawn->height, 360u);
    EXPECT_FALSE(all_background(drawn->bytes)) << "the sun is drawn at 3 s";

    // Zero, a negative time and one that isn't a number must all still give a picture. Comparing
    // their content is left to the PNG files below, since JPEG would change the bytes.
    const float before_start[] = {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()};
    for (const float time : before_start) {
        SCOPED_TRACE(time);
        const fs::path at = temp.path() / "early.jpg";
        const auto early = draw_still(project, time, at, 361, Shape::Wide);
        ASSERT_TRUE(early) << early.error();
        const auto picture = gfx::read_png(at);
        ASSERT_TRUE(picture) << picture.error();
        // A quality of 361 is brought down to 360, and the wide shape makes the long side 360 * 16
        // / 9 = 640.
        EXPECT_EQ(picture->width, 640u) << "the short side is made even";
        EXPECT_EQ(picture->height, 360u);
    }
    const fs::path at_zero = temp.path() / "zero.png";
    const fs::path negative = temp.path() / "negative.png";
    ASSERT_TRUE(draw_still(project, 0.0f, at_zero, 200, Shape::Wide));
    ASSERT_TRUE(draw_still(project, -2.0f, negative, 200, Shape::Wide));
    EXPECT_TRUE(all_background(picture_bytes(at_zero)));
    EXPECT_EQ(picture_bytes(negative), picture_bytes(at_zero));
}

// Long after the end, however long, the board is the one it settles on.
TEST(RenderStill, AbsurdTimesShowTheSettledBoard) {
    const test::TempDir temp;
    const test::ScopedEnv data("XDG_DATA_HOME", (temp.path() / "data").string());
    const Project project = sun_project();
    const fs::path settled = temp.path() / "settled.png";
    // The sun is finished at 2.5 s, so 10 s is well past the last change.
    ASSERT_TRUE(draw_still(project, 10.0f, settled, 200, Shape::Wide));
    // Without this check, the comparisons below would also pass if every picture were blank.
    ASSERT_FALSE(all_background(picture_bytes(settled)));
    // Neighbouring floats near 1e9 are 64 s apart, so adding a frame's length to such a time
    // changes nothing. The largest float overflows if it is doubled, and infinity has no finite
    // frame number.
    const float late[] = {1e9f, std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity()};
    for (const float time : late) {
        SCOPED_TRACE(time);
        // Each time writes to the same name, so the later saves also replace an existing picture.
        const fs::path at = temp.path() / "late.png";
        const auto saved = draw_still(project, time, at, 200, Shape::Wide);
        ASSERT_TRUE(saved) << saved.error();
        EXPECT_EQ(picture_bytes(at), picture_bytes(settled));
    }
}

TEST(RenderStill, AnExtensionWithoutAnEncoderIsRefused) {
    const test::TempDir temp;
    const test::ScopedEnv data("XDG_DATA_HOME", (temp.path() / "data").string());
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"shot.webp", "there is no encoder for the \"webp\" format."},
        {"shot", "the file name has no extension to choose a format by."},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(draw_still(sun_project(), 1.0f, temp.path() / name, 200, Shape::Wide),
                  std::unexpected("Couldn't save the picture: " + std::string(why)));
        EXPECT_FALSE(fs::exists(temp.path() / name));
    }
}

// A still that cannot be saved where it is asked for fails before anything is prepared or drawn,
// naming the path: the card's browser never starts and nothing is written.
TEST(RenderStill, APictureThatCannotBeSavedThereFailsBeforeAnyWork) {
    const test::CardEnginePlaces places;
    const fs::path root = places.root();
    // The browser script appends to this file when it runs, so its mere existence shows that the
    // browser was started.
    const fs::path ran = root / "ran";
    const fs::path browser_program = root / "browser";
    test::write_file(browser_program,
                     "#!/bin/sh\necho browser >> '" + ran.string() + "'\nexit 3\n");
    // The script must be executable: otherwise it could not leave its trace, and the check that it
    // never ran would prove nothing.
    fs::permissions(browser_program, fs::perms(0755));
    const test::ScopedEnv browser("TAVROLIN_BROWSER", browser_program.string());
    test::write_file(root / "notes.txt", "a file");
    fs::create_directories(root / "taken.png");
    test::make_device_node(root / "device");
    // The link's target is relative to the folder that holds the link, so it leads to the device
    // node made just above.
    fs::create_symlink("device", root / "cover.png");
    // Taken before the runs, to show afterwards that the node behind the link was neither replaced
    // nor altered.
    const test::NodeIdentity device = test::node_identity(root / "device");

    Project project = sun_project();
    // The card is what needs a browser. With the sun alone, the check for a started browser would
    // pass wherever the failure came.
    project.elements.push_back(
        new_element(project, Web{.card = test::html_card("<p>Hello</p>", "", false), .w = 600.0f},
                    {1300.0f, 540.0f}));
    // The folder message names the output's immediate parent, "notes.txt/deep", even though it is
    // "notes.txt" further up that is a file and not a folder.
    const struct {
        fs::path out;
        std::string message;
    } cases[] = {
        {root / "notes.txt" / "shot.png",
         "Couldn't create the folder " + (root / "notes.txt").string() + ": Not a directory."},
        {root / "notes.txt" / "deep" / "shot.png", "Couldn't create the folder " +
                                                       (root / "notes.txt" / "deep").string() +
                                                       ": Not a directory."},
        {root / "taken.png",
         "Couldn't create the file " + (root / "taken.png").string() + ": Is a directory."},
        {root / "shot.webp",
         "Couldn't save the picture: there is no encoder for the \"webp\" format."},
        {root / "cover.png",
         "Couldn't create the file " + (root / "cover.png").string() + ": Not a regular file."},
    };
    // Listed once the setup is complete, so any later difference, such as a leftover temporary
    // file, comes from a still.
    const std::set<std::string> before = test::names_in(root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out.string());
        const std::expected<void, std::string> made =
            draw_still(project, 3.0f, c.out, 200, Shape::Wide);
        // Must stop the test here if the still was made, since reading error() from a result that
        // holds a value is undefined.
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error(), c.message);
        EXPECT_FALSE(fs::exists(ran)) << "the card's browser started";
        EXPECT_EQ(test::names_in(root), before);
        // The listing of the root shows just its direct entries, so the inside of this folder is
        // checked separately.
        EXPECT_TRUE(fs::is_empty(root / "taken.png"));
        EXPECT_EQ(test::node_identity(root / "device"), device);
    }
}

}  // namespace
}  // namespace tav
