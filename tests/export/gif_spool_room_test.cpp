/*
 * Checks that a GIF export is refused when the disk can't hold its raw frames, at 4 bytes a pixel.
 * The tests go from the inside out: first the comparison of two byte counts, then the check for a
 * path and kind of output, then a whole render_video call, which must fail before it touches its
 * progress or the disk.
 */
#include "export/gif_spool_room.h"

#include <sys/statvfs.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "export/render_video.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// A GB is 2^30 bytes here, the unit the expected messages use.
constexpr uint64_t gb = uint64_t{1} << 30;

TEST(GifSpoolShortfall, TheFramesMustFitTheFreeSpace) {
    // An exact fit is enough; one byte more is refused, though both sizes then print as 20.0. The
    // 45,000 frames take 41,472,000,000 bytes, which is 38.6 GB.
    const struct {
        uint64_t needed;
        uint64_t free;
        std::optional<std::string> message;
    } cases[] = {
        {10 * gb, 20 * gb, std::nullopt},
        {20 * gb, 20 * gb, std::nullopt},
        {0, 0, std::nullopt},
        // An hour of wide frames at 360 pixels: 45,000 of 640 × 360.
        {uint64_t{45'000} * 640 * 360 * 4, 10 * gb,
         "This GIF needs 38.6 GB of free disk space for its frames while it is made; 10.0 GB is "
         "free. Make it shorter, or free some space."},
        {20 * gb + 1, 20 * gb,
         "This GIF needs 20.0 GB of free disk space for its frames while it is made; 20.0 GB is "
         "free. Make it shorter, or free some space."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.needed);
        EXPECT_EQ(gif_spool_shortfall(c.needed, c.free), c.message);
    }
}

// Only a GIF keeps its frames on disk; more frames than any disk holds are refused.
TEST(GifSpoolRoomMessage, OnlyAGifThatCannotFit) {
    test::TempDir temp;
    const FrameSize wide{640, 360};
    // The largest 32-bit count. At 921,600 bytes a frame it comes to 3686400.0 GB, so the product
    // needs 64 bits.
    const uint32_t most_frames = 4'294'967'295u;
    EXPECT_EQ(gif_spool_room_message(OutputKind::Gif, temp.path() / "a.gif", 10, wide),
              std::nullopt);
    EXPECT_EQ(gif_spool_room_message(OutputKind::Mp4, temp.path() / "a.mp4", most_frames, wide),
              std::nullopt);
    EXPECT_EQ(gif_spool_room_message(OutputKind::Frames, temp.path() / "f", most_frames, wide),
              std::nullopt);
    const std::optional<std::string> refused =
        gif_spool_room_message(OutputKind::Gif, temp.path() / "a.gif", most_frames, wide);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->starts_with("This GIF needs 3686400.0 GB of free disk space")) << *refused;
    EXPECT_TRUE(fs::is_empty(temp.path())) << "the spool tried leaves nothing";
}

// A GIF of 23 hours, within the longest video but needing 888 GB for its frames, is refused before
// anything is drawn or prepared.
TEST(GifSpoolRoomMessage, AGifTooLargeForTheDiskFailsBeforeDrawing) {
    test::TempDir temp;
    // Points the data folder into the temporary one, so that the last check can see whether
    // anything was made there.
    const test::ScopedEnv data("XDG_DATA_HOME", (temp.path() / "data").string());
    struct statvfs disk;
    ASSERT_EQ(statvfs(temp.path().c_str(), &disk), 0);
    // 23 hours at 12.5 frames a second are 1,035,000 frames.
    const uint64_t needed = uint64_t{1'035'000} * 640 * 360 * 4;
    // With enough room the export would not be refused and would really draw them all.
    if (uint64_t{disk.f_bavail} * disk.f_frsize >= needed) {
        GTEST_SKIP() << "this disk has room for the frames";
    }
    Project project = new_project();
    // The hold at the end alone makes the video this long; no items are needed.
    project.end_hold_secs = 23.0f * 60 * 60;
    ExportProgress progress;
    const fs::path out = temp.path() / "day.gif";
    const ExportOutcome outcome = render_video(project, out, 360, Shape::Wide, progress);
    EXPECT_EQ(outcome.end, ExportEnd::Failed);
    EXPECT_TRUE(
        outcome.text.starts_with("This GIF needs 888.3 GB of free disk space for its "
                                 "frames while it is made; "))
        << outcome.text;
    // Progress still at its starting values shows that the refusal came before the drawing.
    EXPECT_EQ(progress.total, 0u);
    EXPECT_EQ(progress.frame, 0u);
    EXPECT_FALSE(progress.finished);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(temp.path() / "data")) << "nothing was prepared";
}

}  // namespace
}  // namespace tav
