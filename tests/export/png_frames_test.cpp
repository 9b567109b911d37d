#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/output_names.h"
#include "gfx/png.h"
#include "tests/export/encoder_run.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::encode;
using test::solid_frame;
using test::solid_frames;
using test::TempDir;

const test::EncoderInput frames_input{.kind = OutputKind::Frames};

TEST(PngFrames, NumberedPicturesFromFrame00001) {
    TempDir tmp;
    const fs::path out = tmp.path() / "deep" / "frames";
    ASSERT_EQ(encode(solid_frames(3, 6, 4), out, frames_input), export_saved(out));
    EXPECT_EQ(test::names_in(out),
              (std::set<std::string>{"frame_00001.png", "frame_00002.png", "frame_00003.png"}));
    const auto third = gfx::read_png(out / "frame_00003.png");
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(third->width, 6u);
    EXPECT_TRUE(std::ranges::equal(third->bytes, solid_frame(6, 4, 40, 90, 40).pixels));
}

TEST(PngFrames, EndsKeepWhatWasWritten) {
    TempDir tmp;
    const fs::path out = tmp.path() / "frames";
    EXPECT_EQ(encode({Finish{}}, out, frames_input), export_saved(out));
    EXPECT_TRUE(fs::is_directory(out));
    EXPECT_EQ(test::names_in(out), std::set<std::string>{});

    EXPECT_EQ(encode(solid_frames(2, 6, 4, Cancel{}), out, frames_input), export_cancelled());
    EXPECT_EQ(test::names_in(out), (std::set<std::string>{"frame_00001.png", "frame_00002.png"}));
}

// Ten frames over a folder of twenty from an earlier export: once finished, the numbered pictures
// are this export's only, and every other name stays; a link past ours goes, not what it names.
// A cancelled export leaves the earlier pictures past its own.
TEST(PngFrames, AFinishedExportTakesAwayTheEarlierPicturesPastItsOwn) {
    const struct {
        bool finish;
        ExportEnd outcome;
        uint32_t last;  // the last numbered picture left
    } cases[] = {{true, ExportEnd::Saved, 10}, {false, ExportEnd::Cancelled, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        TempDir tmp;
        const fs::path out = tmp.path() / "frames";
        fs::create_directories(out / "frame_00031.png");
        for (uint32_t number = 1; number <= 20; ++number)
            test::write_file(out / frame_file_name(number), "an earlier frame");
        fs::create_symlink("../kept.png", out / "frame_00025.png");
        test::write_file(tmp.path() / "kept.png", "named by a link");
        const std::set<std::string> others = {"notes.txt", "cover.png", "frame_1.png",
                                              "shot_00015.png", "frame_00031.png"};
        for (const std::string& name : others) {
            if (!fs::exists(out / name)) test::write_file(out / name, "not ours");
        }

        const FrameMessage end = c.finish ? FrameMessage(Finish{}) : FrameMessage(Cancel{});
        EXPECT_EQ(encode(solid_frames(10, 6, 4, end), out, frames_input).end, c.outcome);
        std::set<std::string> expected = others;
        for (uint32_t number = 1; number <= c.last; ++number)
            expected.insert(frame_file_name(number));
        if (!c.finish) expected.insert("frame_00025.png");
        EXPECT_EQ(test::names_in(out), expected);
        EXPECT_TRUE(gfx::read_png(out / "frame_00010.png").has_value());
        EXPECT_EQ(test::read_file(out / "notes.txt"), "not ours");
        EXPECT_EQ(test::read_file(tmp.path() / "kept.png"), "named by a link");
    }
}

TEST(PngFrames, AFrameShorterThanItsSizeIsABadFrameSize) {
    TempDir tmp;
    const fs::path out = tmp.path() / "frames";
    Frame short_frame = solid_frame(10, 10, 1, 2, 3);
    short_frame.pixels.resize(399);
    Frame huge = solid_frame(1, 1, 1, 2, 3);
    huge.width = 0x80000000u;
    huge.height = 0x80000000u;
    std::vector<Frame> bad_frames;
    bad_frames.push_back(std::move(short_frame));
    bad_frames.push_back(std::move(huge));
    for (Frame& bad : bad_frames) {
        std::vector<FrameMessage> messages = {solid_frame(10, 10, 1, 2, 3), std::move(bad),
                                              Finish{}};
        EXPECT_EQ(encode(std::move(messages), out, frames_input), export_failed("Bad frame size"));
        EXPECT_EQ(test::names_in(out), std::set<std::string>{"frame_00001.png"});
    }
}

TEST(PngFrames, AFileInTheFolderWayIsNamed) {
    TempDir tmp;
    test::write_file(tmp.path() / "frames", "a file");
    const ExportOutcome outcome =
        encode(solid_frames(1, 6, 4), tmp.path() / "frames", frames_input);
    EXPECT_EQ(outcome.end, ExportEnd::Failed);
    EXPECT_TRUE(outcome.text.starts_with("Couldn't create the folder " +
                                         (tmp.path() / "frames").string() + ": "))
        << outcome.text;
}

}  // namespace
}  // namespace tav
