/*
 * Checks GIF export both in its pieces and as a whole. The pieces are called directly: sampling
 * colours, learning a palette, mapping pixels to its indices, and merging frames into a writer.
 * The whole runs through encode, which is fed a list of messages ending in Finish, Cancel or
 * nothing, and the file it leaves is read back with giflib. One test ties the two together by
 * building the same GIF from the pieces and comparing the bytes.
 */
#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/gif_frames_p.h"
#include "export/gif_palette.h"
#include "export/gif_writer_p.h"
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

// At 12.5 frames a second a frame lasts 8 hundredths of a second, the unit the delays below are
// counted in.
const test::EncoderInput gif_input{.kind = OutputKind::Gif, .fps = 12.5f, .length = 1.0f};

// The palette samples every frame, within 24 to 48 frames' worth at one pixel in 7: frames of 70
// pixels, each pixel telling its place and its frame.
TEST(GifEncoder, PaletteSamplesEveryFrameWithinABudget) {
    // At step 7 a frame of 70 pixels gives 10 samples, so 48 frames make 480, the most allowed. A
    // 49th would make 490, so the step doubles to 14 and 49 × 5 = 245 remain. In the same way 97
    // frames at step 14 would make 485, which brings step 28.
    const struct {
        std::size_t frames;
        std::size_t step, samples;
    } cases[] = {{1, 7, 10},    {7, 7, 70},    {48, 7, 480},  {49, 14, 245},
                 {96, 14, 480}, {97, 28, 243}, {200, 56, 246}};
    for (const auto& c : cases) {
        GifPaletteSampler sampler;
        for (std::size_t f = 0; f < c.frames; ++f) {
            std::vector<uint8_t> frame;
            // Red holds the pixel's place and green its frame, which fits a byte as there are at
            // most 200 frames; alpha is 0.
            for (uint8_t i = 0; i < 70; ++i)
                frame.insert(frame.end(), {i, static_cast<uint8_t>(f), 0, 0});
            sampler.add(frame);
        }
        EXPECT_EQ(sampler.step(), c.step) << c.frames;
        const std::span<const uint8_t> samples = sampler.samples();
        ASSERT_EQ(samples.size(), c.samples * 4) << c.frames;
        std::vector<std::size_t> per_frame(c.frames);
        for (std::size_t at = 0; at < samples.size(); at += 4) {
            // Green tells which frame the sample came from.
            ++per_frame[samples[at + 1]];
            // The frames' alpha was 0, so the 255 is the sampler's own.
            EXPECT_EQ(samples[at + 3], 255);
        }
        EXPECT_GE(std::ranges::min(per_frame), 1u) << c.frames << " frames, each sampled";
    }
    // Frame n from pixel n mod 7: seven frames of one picture sample all of it.
    GifPaletteSampler sampler;
    // Start pixels 0 to 6 with step 7 reach each of the 70 places exactly once, so the sorted
    // places must be 0 to 69 with no gap or duplicate.
    std::vector<uint8_t> picture;
    for (uint8_t i = 0; i < 70; ++i)
        picture.insert(picture.end(), {i, 0, 0, 0});
    for (int f = 0; f < 7; ++f)
        sampler.add(picture);
    std::vector<int> places;
    for (std::size_t at = 0; at < sampler.samples().size(); at += 4)
        places.push_back(sampler.samples()[at]);
    std::ranges::sort(places);
    std::vector<int> all(70);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(places, all);
}

// A colour that only one frame shows, among frames of paper, comes out exact.
TEST(GifEncoder, AColourOfOneFrameReachesThePalette) {
    TempDir tmp;
    const fs::path out = tmp.path() / "flash.gif";
    // A hundred frames are more than the 48 that step 7 covers, so the one odd frame has to
    // survive the thinning of the samples.
    std::vector<FrameMessage> messages(100, solid_frame(16, 16, 240, 240, 236));
    messages[51] = solid_frame(16, 16, 40, 90, 200);
    messages.emplace_back(Finish{});
    ASSERT_EQ(encode(std::move(messages), out, gif_input), export_saved(out));
    const test::GifRead gif = test::read_gif(out);
    // The 51 paper frames before the flash merge into one, the flash is the second, and the 48
    // after it merge into the third.
    ASSERT_EQ(gif.frames.size(), 3u);
    // The flash changes the whole screen, so its first pixel is drawn and not transparent.
    const uint8_t index = gif.frames[1].indices[0];
    EXPECT_EQ(
        std::vector<uint8_t>(gif.palette.begin() + index * 3, gif.palette.begin() + index * 3 + 3),
        (std::vector<uint8_t>{40, 90, 200}));
}

TEST(GifEncoder, FrameDelaysAndPictureSamples) {
    // The delay is 100 / fps, rounded: 200 gives 0.5 and so 1, while 300 gives 0.33 and so 0. A
    // rate of 0, or one so low that the delay passes 16 bits, gives 65535.
    const struct {
        float fps;
        uint16_t delay;
    } delays[] = {{12.5f, 8}, {25.0f, 4}, {200.0f, 1}, {300.0f, 0}, {0.0f, 65535}, {0.001f, 65535}};
    for (const auto& c : delays)
        EXPECT_EQ(gif_frame_delay(c.fps), c.delay) << c.fps;

    // Every 7th pixel, opaque.
    const std::vector<uint8_t> frame = {1, 2, 3, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 6, 7, 8, 8, 8, 8};
    // The frame has nine pixels, so pixels 0 and 7 are picked; their alphas 9 and 7 become 255.
    std::vector<uint8_t> picked;
    append_palette_samples(frame, picked);
    EXPECT_EQ(picked, (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

// A still board becomes one GIF frame whose delay is the sum of the still frames', up to 65534;
// the rest of it then is a single transparent pixel.
TEST(GifEncoder, IdenticalFramesMergeIntoOneLongFrame) {
    TempDir tmp;
    const fs::path out = tmp.path() / "talk.gif";
    // Fifty frames of 8 make 400. Of 9000 frames, 8191 make 65528, and one more would pass 65534;
    // the 809 left make 6472 in a second frame.
    const struct {
        std::size_t frames;
        std::vector<uint16_t> delays;
        std::vector<int> widths;
    } cases[] = {{1, {8}, {2}}, {50, {400}, {2}}, {9000, {65528, 6472}, {2, 1}}};
    for (const auto& c : cases) {
        std::vector<FrameMessage> messages(c.frames, solid_frame(2, 2, 200, 30, 30));
        messages.emplace_back(Finish{});
        ASSERT_EQ(encode(std::move(messages), out, gif_input), export_saved(out));
        const test::GifRead gif = test::read_gif(out);
        EXPECT_EQ(gif.width, 2);
        EXPECT_EQ(gif.colours, 256);
        std::vector<uint16_t> delays;
        std::vector<int> widths;
        for (const auto& frame : gif.frames) {
            delays.push_back(frame.delay);
            widths.push_back(frame.width);
            // A frame must stay on the screen, since later ones draw only a part over it.
            EXPECT_EQ(frame.disposal, DISPOSE_DO_NOT);
        }
        EXPECT_EQ(delays, c.delays) << c.frames;
        EXPECT_EQ(widths, c.widths) << c.frames;
        // Only the longest case has a second frame, and its transparent pixel leaves the picture
        // as it was.
        EXPECT_EQ(gif.frames.back().indices[0] == gif_transparent_index, c.frames == 9000);
    }
}

// A palette of greys 0, 8, 16, ... up to 248, then white.
GifPalette grey_palette() {
    GifPalette palette;
    for (int i = 0; i < gif_palette_colours; ++i) {
        // Entry 12 is grey 96 and entry 31 is grey 248; from entry 32 on the cap makes them all
        // 255.
        const auto v = static_cast<uint8_t>(std::min(i * 8, 255));
        palette.rgb[std::size_t(i) * 3] = palette.rgb[std::size_t(i) * 3 + 1] =
            palette.rgb[std::size_t(i) * 3 + 2] = v;
    }
    return palette;
}

// Samples of no more than 255 colours, most of them paper, keep every colour exactly, however
// rare: a board's few inks are not blurred into their neighbours.
TEST(GifEncoder, APaletteKeepsFewColoursExactly) {
    for (const int colours : {2, 40, 255}) {
        std::vector<uint8_t> samples;
        // A fixed seed gives the same colours on every run; the unsigned multiplication wraps, as
        // the generator needs.
        uint32_t seed = 12345;
        std::vector<std::array<uint8_t, 3>> inks;
        for (int i = 0; i < colours; ++i) {
            seed = seed * 1664525u + 1013904223u;
            inks.push_back({uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8)});
            // The first colour stands for the paper with 5000 samples; the others have only one to
            // three each.
            const int repeats = i == 0 ? 5000 : 1 + i % 3;
            for (int n = 0; n < repeats; ++n)
                samples.insert(samples.end(),
                               {inks.back()[0], inks.back()[1], inks.back()[2], 255});
        }
        GifColourLookup lookup(learn_gif_palette(samples));
        for (const auto& ink : inks) {
            // An exact match is the nearest possible, so any difference in a channel means the
            // palette lost the colour.
            const uint8_t index = lookup.nearest(ink[0], ink[1], ink[2]);
            EXPECT_EQ((std::array<int, 3>{lookup.channel(index, 0), lookup.channel(index, 1),
                                          lookup.channel(index, 2)}),
                      (std::array<int, 3>{ink[0], ink[1], ink[2]}))
                << colours << " colours";
        }
    }
}

// Writes the frames through the merger onto a screen of the first frame's size.
void write_merged(const fs::path& out, const GifPalette& palette, const std::vector<Frame>& frames,
                  uint16_t delay = 8) {
    // Truncating lets a test write to the same path again. The descriptor is declared before the
    // writer, so it is closed after the writer is gone.
    const UniqueFd fd(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    const auto width = uint16_t(frames[0].width), height = uint16_t(frames[0].height);
    auto writer = GifWriter::open(fd.get(), width, height, palette.rgb, gif_transparent_index);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(writer.has_value()) << writer.error();
    GifColourLookup lookup(palette);
    GifFrameMerger merger(delay, width, height);
    for (const Frame& frame : frames)
        ASSERT_TRUE(merger.add(lookup, frame.pixels, *writer).has_value());
    // The merger holds a frame back until a different one comes, because its delay is still
    // growing; without the flush the last picture would be missing. It must come before the close.
    ASSERT_TRUE(merger.flush(*writer).has_value());
    ASSERT_TRUE(writer->close().has_value());
}

// Frames are compared by their palette indices: two colours that map to one index are the same
// frame.
TEST(GifEncoder, FramesMergeByPaletteIndicesNotColours) {
    const GifPalette palette = grey_palette();
    TempDir tmp;
    const fs::path out = tmp.path() / "merged.gif";
    // Greys 97 and 98 are both nearest to 96, entry 12, so the first two frames become one with a
    // delay of 2 × 8 = 16; the two white ones do the same.
    write_merged(out, palette,
                 {solid_frame(3, 1, 97, 97, 97), solid_frame(3, 1, 98, 97, 97),
                  solid_frame(3, 1, 255, 255, 255), solid_frame(3, 1, 255, 255, 255)});
    const test::GifRead gif = test::read_gif(out);
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[0].delay, 16);
    EXPECT_EQ(gif.frames[1].delay, 16);
    EXPECT_EQ(gif.frames[0].indices, std::vector<uint8_t>(3, 96 / 8));
}

// Each frame after the first writes only the rectangle where its indices changed, unchanged
// pixels inside it transparent; the screens the GIF shows are the frames' own indices.
TEST(GifEncoder, FramesWriteOnlyTheRectangleThatChanged) {
    const GifPalette palette = grey_palette();
    GifColourLookup lookup(palette);
    // Takes the frame by value, so the paper passed in stays as it is, and blackens the points
    // given.
    const auto paint = [](Frame frame, std::initializer_list<std::array<uint32_t, 2>> points) {
        for (const auto& [x, y] : points) {
            uint8_t* p = &frame.pixels[(std::size_t(y) * frame.width + x) * 4];
            p[0] = p[1] = p[2] = 0;
        }
        return frame;
    };
    // Grey 248 is entry 31 exactly, so the paper maps without any mixing and only the painted
    // points differ.
    const Frame paper = solid_frame(20, 12, 248, 248, 248);
    // The corner's three points span 2 × 2 pixels, which leaves one unchanged. The far points span
    // columns 1 to 16 and rows 2 to 9, so 128 pixels, all but 2 of them unchanged.
    const struct {
        const char* name;
        Frame next;
        GifRect place;  // of the second frame; no second frame when its width is 0
        std::size_t transparent;
    } cases[] = {
        {"unchanged", paper, {}, 0},
        {"a corner", paint(paper, {{18, 10}, {19, 10}, {19, 11}}), {18, 10, 2, 2}, 1},
        {"two far points", paint(paper, {{1, 2}, {16, 9}}), {1, 2, 16, 8}, 16 * 8 - 2},
        {"everything", solid_frame(20, 12, 0, 0, 0), {0, 0, 20, 12}, 0},
    };
    TempDir tmp;
    for (const auto& c : cases) {
        const fs::path out = tmp.path() / "corner.gif";
        const std::vector<Frame> frames = {paper, c.next};
        write_merged(out, palette, frames);
        const test::GifRead gif = test::read_gif(out);
        ASSERT_EQ(gif.frames.size(), c.place.width == 0 ? 1u : 2u) << c.name;
        EXPECT_EQ(gif.frames[0].width, 20) << c.name;
        EXPECT_EQ(gif.frames[0].height, 12) << c.name;
        const std::vector<std::vector<uint8_t>> screens = test::gif_screens(gif);
        // Each input frame is mapped by itself and compared with the screen built up from the
        // rectangles. The unchanged case has one screen for its two equal frames.
        for (std::size_t n = 0; n < screens.size(); ++n) {
            std::vector<uint8_t> expected(20 * 12);
            map_to_gif_palette(lookup, frames[n].pixels, 20, expected);
            EXPECT_EQ(screens[n], expected) << c.name << ", frame " << n;
        }
        // An unchanged frame was merged into the first, so there is no second rectangle to check.
        if (gif.frames.size() < 2) continue;
        const test::GifFrameRead& second = gif.frames[1];
        EXPECT_EQ(second.left, c.place.left) << c.name;
        EXPECT_EQ(second.top, c.place.top) << c.name;
        EXPECT_EQ(second.width, c.place.width) << c.name;
        EXPECT_EQ(second.height, c.place.height) << c.name;
        EXPECT_EQ(second.transparent, gif_transparent_index) << c.name;
        EXPECT_EQ(std::size_t(std::ranges::count(second.indices, gif_transparent_index)),
                  c.transparent)
            << c.name;
    }
}

// Flat greys between two palette colours: a mix of the two where its mean comes closer, the
// nearest colour alone where mixing costs more than it brings.
TEST(GifEncoder, TilesAreDitheredOnlyWhereThatLowersTheError) {
    GifColourLookup lookup(grey_palette());
    // Palette greys lie 8 apart. 16 is one of them, 17, 18 and 23 lie within 2 of one, and 19 to
    // 21 lie 3 or 4 away from the nearest, where mixing 16 and 24 pays.
    const struct {
        uint8_t grey;
        bool mixed;
    } cases[] = {{16, false}, {17, false}, {18, false}, {19, true},
                 {20, true},  {21, true},  {23, false}};
    for (const auto& c : cases) {
        const Frame frame = solid_frame(16, 16, c.grey, c.grey, c.grey);
        std::vector<uint8_t> indices(16 * 16);
        map_to_gif_palette(lookup, frame.pixels, 16, indices);
        double sum = 0;
        // One channel is enough, as all the colours are grey.
        for (const uint8_t index : indices)
            sum += lookup.channel(index, 0);
        const double mean = sum / static_cast<double>(indices.size());
        // The tile is mixed when not every pixel has the first pixel's index.
        const bool mixed = std::ranges::count(indices, indices[0]) != std::ssize(indices);
        EXPECT_EQ(mixed, c.mixed) << int(c.grey);
        // An unmixed tile shows one palette grey and may be further off: 18 shown as 16 is off by
        // 2.
        if (c.mixed) {
            EXPECT_NEAR(mean, c.grey, 1.0) << int(c.grey);
        }
    }
}

// Frames with moving and repeated content.
std::vector<Frame> moving_frames(std::size_t count, uint32_t width, uint32_t height) {
    std::vector<Frame> frames;
    for (std::size_t n = 0; n < count; ++n) {
        // Frame 3 is drawn as frame 2, frame 10 as frame 9 and so on, which gives the merger equal
        // neighbours.
        const std::size_t t = n % 7 == 3 ? n - 1 : n;  // some frames repeat the one before
        Frame frame = solid_frame(width, height, 0, 0, 0);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t* p = &frame.pixels[(std::size_t{y} * width + x) * 4];
                // The square is 6 pixels wide, moves right by one a step and wraps at the edge.
                // Adding the width first keeps the unsigned subtraction from going below zero.
                const bool square = (x + width - t % width) % width < 6 && y > 4 && y < 12;
                p[0] = square ? 230 : uint8_t(x * 255 / width);
                p[1] = square ? 40 : uint8_t(y * 255 / height);
                // Blue shifts by 3 a step over the whole frame, so changes are not confined to the
                // square.
                p[2] = uint8_t((x + y + t * 3) % 256);
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

// The whole GIF with every frame in memory: the palette from every frame's samples, the frames
// through the merger.
std::string in_memory_gif(const std::vector<Frame>& frames, float fps, const fs::path& out) {
    // The palette has to be learned from all the frames before the first can be mapped, so the
    // frames are gone through twice.
    GifPaletteSampler sampler;
    for (const Frame& frame : frames)
        sampler.add(frame.pixels);
    write_merged(out, learn_gif_palette(sampler.samples()), frames,
                 static_cast<uint16_t>(std::lround(100.0f / fps)));
    return test::read_file(out);
}

TEST(GifEncoder, FramesReadBackFromDiskMakeTheSameBytesAsFramesInMemory) {
    TempDir tmp;
    const struct {
        std::size_t count;
        uint32_t width, height;
    } cases[] = {{60, 40, 30}, {100, 24, 16}, {5, 600, 20}};
    // The counts 60 and 100 lie past 48 and 96, where the sampler's step doubles; the last case
    // has few but wide frames.
    for (const auto& c : cases) {
        const std::vector<Frame> frames = moving_frames(c.count, c.width, c.height);
        const std::string expected = in_memory_gif(frames, 12.5f, tmp.path() / "expected.gif");
        std::vector<FrameMessage> messages(frames.begin(), frames.end());
        messages.emplace_back(Finish{});
        const fs::path out = tmp.path() / "talk.gif";
        ASSERT_EQ(encode(std::move(messages), out, gif_input), export_saved(out));
        // Comparing inside EXPECT_TRUE keeps a difference from printing both files' bytes.
        EXPECT_TRUE(test::read_file(out) == expected) << c.count << " frames";
    }
}

TEST(GifEncoder, NothingIsWrittenWithoutFramesOrWhenCancelled) {
    TempDir tmp;
    const fs::path out = tmp.path() / "talk.gif";
    // Finish with no frame before it is a failure and not an empty GIF, and the folder stays
    // empty.
    EXPECT_EQ(encode({Finish{}}, out, gif_input), export_failed("No frames were recorded."));
    EXPECT_EQ(test::names_in(tmp.path()), std::set<std::string>{});
    // A file already at the target must keep its content when the export is cancelled.
    test::write_file(out, "an older GIF");
    EXPECT_EQ(encode(solid_frames(3, 8, 8, Cancel{}), out, gif_input), export_cancelled());
    // Messages that stop without Finish or Cancel count as cancelled too.
    EXPECT_EQ(encode(solid_frames(3, 8, 8, std::nullopt), out, gif_input), export_cancelled());
    EXPECT_EQ(test::read_file(out), "an older GIF");
    // Nothing but the older file is left, so no partial output stays beside it.
    EXPECT_EQ(test::names_in(tmp.path()), std::set<std::string>{"talk.gif"});
}

TEST(GifEncoder, FailuresAreNamed) {
    TempDir tmp;
    // The folder is missing.
    const fs::path gone = tmp.path() / "gone" / "talk.gif";
    // The folder is never created, so the system's own reason appears in the message after the
    // path.
    EXPECT_EQ(encode(solid_frames(2, 8, 8), gone, gif_input),
              export_failed("Couldn't create the file " + gone.string() +
                            ": No such file or directory."));
    // A later frame smaller than the first.
    std::vector<FrameMessage> messages = {solid_frame(8, 8, 1, 2, 3), solid_frame(4, 4, 1, 2, 3),
                                          Finish{}};
    // The second frame has 64 bytes where the first had 256. Only the start of the text is
    // compared.
    const ExportOutcome smaller = encode(std::move(messages), tmp.path() / "talk.gif", gif_input);
    EXPECT_EQ(smaller.end, ExportEnd::Failed);
    EXPECT_TRUE(smaller.text.starts_with("The GIF encoder failed:")) << smaller.text;
    // The failure came after a good first frame, and still no file is left.
    EXPECT_EQ(test::names_in(tmp.path()), std::set<std::string>{});
}

}  // namespace
}  // namespace tav
