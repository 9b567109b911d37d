#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/gif_frames_p.h"
#include "export/gif_writer_p.h"
#include "export/neuquant.h"
#include "platform/descriptors.h"
#include "tests/export/encoder_run.h"
#include "tests/export/gif_read.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::encode;
using test::solid_frame;
using test::solid_frames;
using test::TempDir;

const test::EncoderInput gif_input{.kind = OutputKind::Gif, .fps = 12.5f, .length = 1.0f};

TEST(GifEncoder, PaletteFramesAndDelays) {
    const struct {
        std::size_t frames;
        std::size_t sampled, step;
    } samples[] = {{100, 25, 4}, {30, 30, 1}, {24, 24, 1}, {47, 47, 1},
                   {48, 24, 2},  {1, 1, 1},   {0, 0, 1}};
    for (const auto& c : samples) {
        const std::vector<std::size_t> frames = palette_sample_frames(c.frames);
        EXPECT_EQ(frames.size(), c.sampled) << c.frames;
        for (std::size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(frames[i], i * c.step) << c.frames;
    }
    const struct {
        float fps;
        uint16_t delay;
    } delays[] = {{12.5f, 8}, {25.0f, 4}, {200.0f, 1}, {300.0f, 0}, {0.0f, 65535}, {0.001f, 65535}};
    for (const auto& c : delays)
        EXPECT_EQ(gif_frame_delay(c.fps), c.delay) << c.fps;

    // Every 7th pixel, opaque.
    const std::vector<uint8_t> frame = {1, 2, 3, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 6, 7, 8, 8, 8, 8};
    std::vector<uint8_t> picked;
    append_palette_samples(frame, picked);
    EXPECT_EQ(picked, (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

// A still board becomes one GIF frame whose delay is the sum of the still frames', up to 65534.
TEST(GifEncoder, IdenticalFramesMergeIntoOneLongFrame) {
    TempDir tmp;
    const fs::path out = tmp.path() / "talk.gif";
    const struct {
        std::size_t frames;
        std::vector<uint16_t> delays;
    } cases[] = {{1, {8}}, {50, {400}}, {9000, {65528, 6472}}};
    for (const auto& c : cases) {
        std::vector<FrameMessage> messages(c.frames, solid_frame(2, 2, 200, 30, 30));
        messages.emplace_back(Finish{});
        ASSERT_EQ(encode(std::move(messages), out, gif_input), export_saved(out));
        const test::GifRead gif = test::read_gif(out);
        EXPECT_EQ(gif.width, 2);
        EXPECT_EQ(gif.colours, 256);
        std::vector<uint16_t> delays;
        for (const auto& frame : gif.frames) {
            delays.push_back(frame.delay);
            EXPECT_EQ(frame.disposal, DISPOSE_DO_NOT);
        }
        EXPECT_EQ(delays, c.delays) << c.frames;
    }
}

// Frames are compared by their palette indices: two colours that map to one index are the same
// frame.
TEST(GifEncoder, FramesMergeByPaletteIndicesNotColours) {
    std::vector<uint8_t> ramp;
    for (int v = 0; v < 256; ++v)
        ramp.insert(ramp.end(), {uint8_t(v), uint8_t(v), uint8_t(v), 255});
    const NeuQuant quant = learn_palette(ramp, 10);
    std::array<uint8_t, 3> a{};
    std::array<uint8_t, 3> b{};
    bool found = false;
    for (int r = 0; r < 255 && !found; ++r) {
        a = {uint8_t(r), 40, 90};
        b = {uint8_t(r + 1), 40, 90};
        found = nearest_index(quant, a[0], a[1], a[2]) == nearest_index(quant, b[0], b[1], b[2]);
    }
    ASSERT_TRUE(found);
    const std::array<uint8_t, 3> c = {255, 255, 255};
    ASSERT_NE(nearest_index(quant, a[0], a[1], a[2]), nearest_index(quant, c[0], c[1], c[2]));

    TempDir tmp;
    const fs::path out = tmp.path() / "merged.gif";
    {
        const UniqueFd fd(::open(out.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        auto writer = GifWriter::open(fd.get(), 3, 1, quant.palette);
        ASSERT_TRUE(writer.has_value()) << writer.error();
        GifFrameMerger merger(8);
        for (const auto& colour : {a, b, c, c}) {
            const Frame frame = solid_frame(3, 1, colour[0], colour[1], colour[2]);
            ASSERT_TRUE(merger.add(quant, frame.pixels, *writer).has_value());
        }
        ASSERT_TRUE(merger.flush(*writer).has_value());
        ASSERT_TRUE(writer->close().has_value());
    }
    const test::GifRead gif = test::read_gif(out);
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[0].delay, 16);
    EXPECT_EQ(gif.frames[1].delay, 16);
    EXPECT_EQ(gif.frames[0].indices,
              std::vector<uint8_t>(3, nearest_index(quant, a[0], a[1], a[2])));
}

// Frames with moving and repeated content.
std::vector<Frame> moving_frames(std::size_t count, uint32_t width, uint32_t height) {
    std::vector<Frame> frames;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t t = n % 7 == 3 ? n - 1 : n;  // some frames repeat the one before
        Frame frame = solid_frame(width, height, 0, 0, 0);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t* p = &frame.pixels[(std::size_t{y} * width + x) * 4];
                const bool square = (x + width - t % width) % width < 6 && y > 4 && y < 12;
                p[0] = square ? 230 : uint8_t(x * 255 / width);
                p[1] = square ? 40 : uint8_t(y * 255 / height);
                p[2] = uint8_t((x + y + t * 3) % 256);
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

// The whole GIF the obvious way, every frame in memory: the palette from every step-th frame's
// every 7th pixel, each frame mapped, equal neighbours merged.
std::string in_memory_gif(const std::vector<Frame>& frames, float fps, const fs::path& out) {
    const std::size_t step = std::max<std::size_t>(1, frames.size() / 24);
    std::vector<uint8_t> samples;
    for (std::size_t n = 0; n < frames.size(); n += step) {
        for (std::size_t p = 0; p < frames[n].pixels.size() / 4; p += 7) {
            const uint8_t* px = &frames[n].pixels[p * 4];
            samples.insert(samples.end(), {px[0], px[1], px[2], 255});
        }
    }
    const NeuQuant quant = learn_palette(samples, 10);
    std::vector<std::vector<uint8_t>> indices;
    for (const Frame& frame : frames) {
        indices.emplace_back(frame.pixels.size() / 4);
        map_to_palette(quant, frame.pixels, indices.back());
    }
    const auto delay = static_cast<uint16_t>(std::lround(100.0f / fps));
    {
        const UniqueFd fd(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        auto writer = GifWriter::open(fd.get(), uint16_t(frames[0].width),
                                      uint16_t(frames[0].height), quant.palette);
        EXPECT_TRUE(writer.has_value());
        std::size_t first = 0;
        while (first < indices.size()) {
            uint32_t total = delay;
            std::size_t next = first + 1;
            while (next < indices.size() && indices[next] == indices[first] &&
                   total < 65535u - delay) {
                total += delay;
                ++next;
            }
            EXPECT_TRUE(writer->write_frame(indices[first], uint16_t(total)).has_value());
            first = next;
        }
        EXPECT_TRUE(writer->close().has_value());
    }
    return test::read_file(out);
}

TEST(GifEncoder, FramesReadBackFromDiskMakeTheSameBytesAsFramesInMemory) {
    TempDir tmp;
    const struct {
        std::size_t count;
        uint32_t width, height;
    } cases[] = {{60, 40, 30}, {100, 24, 16}, {5, 600, 20}};
    for (const auto& c : cases) {
        const std::vector<Frame> frames = moving_frames(c.count, c.width, c.height);
        const std::string expected = in_memory_gif(frames, 12.5f, tmp.path() / "expected.gif");
        std::vector<FrameMessage> messages(frames.begin(), frames.end());
        messages.emplace_back(Finish{});
        const fs::path out = tmp.path() / "talk.gif";
        ASSERT_EQ(encode(std::move(messages), out, gif_input), export_saved(out));
        EXPECT_TRUE(test::read_file(out) == expected) << c.count << " frames";
    }
}

TEST(GifEncoder, NothingIsWrittenWithoutFramesOrWhenCancelled) {
    TempDir tmp;
    const fs::path out = tmp.path() / "talk.gif";
    EXPECT_EQ(encode({Finish{}}, out, gif_input), export_failed("No frames were recorded."));
    EXPECT_EQ(test::names_in(tmp.path()), std::set<std::string>{});
    test::write_file(out, "an older GIF");
    EXPECT_EQ(encode(solid_frames(3, 8, 8, Cancel{}), out, gif_input), export_cancelled());
    EXPECT_EQ(encode(solid_frames(3, 8, 8, std::nullopt), out, gif_input), export_cancelled());
    EXPECT_EQ(test::read_file(out), "an older GIF");
    EXPECT_EQ(test::names_in(tmp.path()), std::set<std::string>{"talk.gif"});
}

TEST(GifEncoder, FailuresAreNamed) {
    TempDir tmp;
    // The folder is missing.
    const fs::path gone = tmp.path() / "gone" / "talk.gif";
    EXPECT_EQ(encode(solid_frames(2, 8, 8), gone, gif_input),
              export_failed("Couldn't create the file " + gone.string() +
                            ": No such file or directory."));
    // A later frame smaller than the first.
    std::vector<FrameMessage> messages = {solid_frame(8, 8, 1, 2, 3), solid_frame(4, 4, 1, 2, 3),
                                          Finish{}};
    const ExportOutcome smaller = encode(std::move(messages), tmp.path() / "talk.gif", gif_input);
    EXPECT_EQ(smaller.end, ExportEnd::Failed);
    EXPECT_TRUE(smaller.text.starts_with("The GIF encoder failed:")) << smaller.text;
    EXPECT_EQ(test::names_in(tmp.path()), std::set<std::string>{});
}

}  // namespace
}  // namespace tav
