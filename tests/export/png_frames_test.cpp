#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include <fmt/core.h>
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

// A finished export of no frames keeps the folder it made; a cancelled one takes away the folders
// it made, and leaves one that was there as it was.
TEST(PngFrames, OnlyAFinishedExportKeepsTheFoldersItMade) {
    TempDir tmp;
    const fs::path out = tmp.path() / "frames";
    EXPECT_EQ(encode({Finish{}}, out, frames_input), export_saved(out));
    EXPECT_TRUE(fs::is_directory(out));
    EXPECT_EQ(test::names_in(out), std::set<std::string>{});

    EXPECT_EQ(encode(solid_frames(2, 6, 4, Cancel{}), out, frames_input), export_cancelled());
    EXPECT_EQ(test::names_in(out), std::set<std::string>{});

    EXPECT_EQ(encode(solid_frames(2, 6, 4, Cancel{}), tmp.path() / "deep" / "er" / "frames",
                     frames_input),
              export_cancelled());
    EXPECT_EQ(test::names_in(tmp.path()), std::set<std::string>{"frames"});
}

// Ten frames over a folder of twenty from an earlier export, among other files: once finished,
// the numbered pictures are this export's only, and every other name stays; a link past ours
// goes, not what it names. A cancelled or failed export leaves every file as it was.
TEST(PngFrames, AFinishedExportTakesAwayTheEarlierPicturesPastItsOwn) {
    const struct {
        const char* end;
        ExportEnd outcome;
    } cases[] = {{"finish", ExportEnd::Saved},
                 {"cancel", ExportEnd::Cancelled},
                 {"bad frame", ExportEnd::Failed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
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
        const std::set<std::string> before = test::names_in(out);

        std::vector<FrameMessage> messages = solid_frames(10, 6, 4, std::nullopt);
        const std::string_view end = c.end;
        if (end == "finish") {
            messages.emplace_back(Finish{});
        } else if (end == "cancel") {
            messages.emplace_back(Cancel{});
        } else {
            Frame bad = solid_frame(6, 4, 1, 2, 3);
            bad.pixels.resize(5);
            messages.emplace_back(std::move(bad));
        }
        EXPECT_EQ(encode(std::move(messages), out, frames_input).end, c.outcome);
        if (c.outcome == ExportEnd::Saved) {
            std::set<std::string> expected = others;
            for (uint32_t number = 1; number <= 10; ++number)
                expected.insert(frame_file_name(number));
            EXPECT_EQ(test::names_in(out), expected);
            EXPECT_TRUE(gfx::read_png(out / "frame_00010.png").has_value());
        } else {
            EXPECT_EQ(test::names_in(out), before);
            for (uint32_t number = 1; number <= 20; ++number)
                EXPECT_EQ(test::read_file(out / frame_file_name(number)), "an earlier frame");
        }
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
        EXPECT_FALSE(fs::exists(out));
    }
}

// A frame of distinct bytes, translucent and transparent pixels among them, as stored.
Frame patterned_frame(uint32_t width, uint32_t height, uint32_t seed) {
    Frame frame{FramePixels(std::size_t{width} * height * 4), width, height};
    for (std::size_t i = 0; i < frame.pixels.size(); ++i)
        frame.pixels[i] = static_cast<uint8_t>(i * 37 + seed * 11);
    return frame;
}

// Noise, which takes the encoder far longer than a flat frame of the same size.
Frame noisy_frame(uint32_t width, uint32_t height, uint32_t seed) {
    Frame frame{FramePixels(std::size_t{width} * height * 4), width, height};
    std::mt19937 random(seed);
    for (uint8_t& byte : frame.pixels)
        byte = static_cast<uint8_t>(random());
    return frame;
}

std::vector<FrameMessage> messages_of(const std::vector<Frame>& frames, FrameMessage end) {
    std::vector<FrameMessage> messages(frames.begin(), frames.end());
    messages.push_back(std::move(end));
    return messages;
}

std::set<std::string> frame_names(uint32_t count) {
    std::set<std::string> names;
    for (uint32_t number = 1; number <= count; ++number)
        names.insert(frame_file_name(number));
    return names;
}

// Picture `number` in the folder holds the frame's bytes.
void expect_picture_of(const fs::path& folder, uint32_t number, const Frame& frame) {
    const auto picture = gfx::read_png(folder / frame_file_name(number));
    ASSERT_TRUE(picture.has_value()) << picture.error();
    EXPECT_EQ(picture->width, frame.width) << number;
    EXPECT_EQ(picture->height, frame.height) << number;
    EXPECT_TRUE(std::ranges::equal(picture->bytes, frame.pixels))
        << "picture " << number << " differs";
}

// The names files take in a folder by a rename into it, in the order they take them.
class RenamesInto {
  public:
    explicit RenamesInto(const fs::path& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO), 0);
    }
    ~RenamesInto() { close(fd_); }

    // The names since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                names.emplace_back(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

  private:
    int fd_;
};

// More frames than there are writers, of sizes down to one pixel: every picture holds its frame's
// bytes as given, under the names one writer gave them.
TEST(PngFramesThreads, EachPictureHoldsItsFramesBytes) {
    const struct {
        uint32_t width;
        uint32_t height;
    } sizes[] = {{1, 1}, {3, 5}, {64, 27}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        TempDir tmp;
        const fs::path out = tmp.path() / "frames";
        std::vector<Frame> frames;
        for (uint32_t seed = 0; seed < 12; ++seed)
            frames.push_back(patterned_frame(width, height, seed));
        ASSERT_EQ(encode(messages_of(frames, Finish{}), out, frames_input), export_saved(out));
        EXPECT_EQ(test::names_in(out), frame_names(12));
        for (uint32_t number = 1; number <= 12; ++number)
            expect_picture_of(out, number, frames[number - 1]);
    }
}

// Slow noisy frames among quick flat ones, so that later frames are written before earlier ones:
// still every picture takes its name after the one before it, once the last is written. A cancel
// names none and leaves no temporary file, and nothing is renamed once it has returned.
TEST(PngFramesThreads, PicturesTakeTheirNamesInTheOrderOfTheirNumbers) {
    for (const FrameMessage& end : {FrameMessage(Finish{}), FrameMessage(Cancel{})}) {
        const bool finish = std::holds_alternative<Finish>(end);
        SCOPED_TRACE(finish ? "finished" : "cancelled");
        TempDir tmp;
        const fs::path out = tmp.path() / "frames";
        fs::create_directories(out);
        RenamesInto renames(out);
        std::vector<Frame> frames;
        for (uint32_t seed = 0; seed < 16; ++seed) {
            frames.push_back(seed % 6 == 0 ? noisy_frame(256, 256, seed)
                                           : solid_frame(256, 256, 40, 90, uint8_t(seed)));
        }
        EXPECT_EQ(encode(messages_of(frames, end), out, frames_input).end,
                  finish ? ExportEnd::Saved : ExportEnd::Cancelled);
        const std::set<std::string> names = finish ? frame_names(16) : std::set<std::string>{};
        EXPECT_EQ(renames.take(), std::vector<std::string>(names.begin(), names.end()));
        EXPECT_EQ(test::names_in(out), names);
        if (finish) {
            for (uint32_t number = 1; number <= 16; ++number)
                expect_picture_of(out, number, frames[number - 1]);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(renames.take(), std::vector<std::string>{});
    }
}

// A picture that can't be written ends the output with its sentence: no picture takes its name,
// and no temporary file is left.
TEST(PngFramesThreads, APictureThatCannotBeWrittenEndsTheOutputWithItsSentence) {
    const struct {
        const char* blocker;
        const char* why;
    } cases[] = {{"folder", "Is a directory"}, {"fifo", "Not a regular file"}};
    for (const auto& [blocker, why] : cases) {
        SCOPED_TRACE(blocker);
        TempDir tmp;
        const fs::path out = tmp.path() / "frames";
        const fs::path third = out / frame_file_name(3);
        fs::create_directories(out);
        if (std::string_view(blocker) == "folder") {
            fs::create_directory(third);
        } else {
            ASSERT_EQ(mkfifo(third.c_str(), 0600), 0);
        }
        std::vector<Frame> frames;
        for (uint32_t seed = 0; seed < 9; ++seed)
            frames.push_back(patterned_frame(40, 30, seed));
        EXPECT_EQ(encode(messages_of(frames, Finish{}), out, frames_input),
                  export_failed(fmt::format("Couldn't save {}: {}.", third.string(), why)));
        EXPECT_EQ(test::names_in(out), std::set<std::string>{frame_file_name(3)});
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
