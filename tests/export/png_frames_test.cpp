#include <string>
#include <vector>

#include <gtest/gtest.h>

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
    EXPECT_EQ(third->bytes, solid_frame(6, 4, 40, 90, 40).pixels);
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
