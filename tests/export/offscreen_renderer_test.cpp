/*
 * Checks frames drawn without a window, from the choice of size to the finished opaque pixels.
 * make_offscreen_renderer returns a renderer together with a project refitted to the shape, and
 * the two are used as a pair. Drawing fills the renderer's background layer, puts the scene over
 * it, and finishing then applies the vignette mask and sets alpha to 255. The reference is either
 * a board painted whole by StillPainter or the same moment drawn alone by a fresh renderer. Frames
 * are RGBA rows without padding, so a 320 pixel row takes 1280 bytes.
 */
#include "export/offscreen_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "export/offscreen_pass_p.h"
#include "gfx/png.h"
#include "model/timing.h"
#include "tests/board/scene_still.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

TEST(OffscreenRenderer, FrameSizesFollowTheShortSide) {
    // These rows keep the short side within 90 to 4320 and drop an odd one to the even number
    // below, so 91 gives 90 and 1001 gives 1000. The long side is the even number nearest to 16/9
    // of it: 92 gives 163.6, so 164, and 500 gives 888.9, so 888.
    const struct {
        uint32_t quality;
        FrameSize wide;
    } cases[] = {
        {0, {160, 90}},
        {90, {160, 90}},
        {91, {160, 90}},
        {92, {164, 92}},
        {360, {640, 360}},
        {500, {888, 500}},
        {720, {1280, 720}},
        {1001, {1778, 1000}},
        {1080, {1920, 1080}},
        {2160, {3840, 2160}},
        {4320, {7680, 4320}},
        {4321, {7680, 4320}},
        {4294967295u, {7680, 4320}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(offscreen_frame_size(c.quality, Shape::Wide), c.wide) << c.quality;
        EXPECT_EQ(offscreen_frame_size(c.quality, Shape::Tall),
                  (FrameSize{c.wide.height, c.wide.width}))
            << c.quality;
        EXPECT_EQ(offscreen_frame_size(c.quality, Shape::Square),
                  (FrameSize{c.wide.height, c.wide.height}))
            << c.quality;
    }
}

TEST(OffscreenRenderer, IsMadeForTheProjectRefittedToTheShape) {
    Project project = new_project();
    project.elements.push_back(new_element(project, Drawing{"Light bulb"}, {960, 540}));
    const struct {
        Shape shape;
        Pen pen;
        Texture texture;
        FrameSize size;
        bool boil;
    } cases[] = {
        {Shape::Wide, Pen::Marker, Texture::Paper, {640, 360}, false},
        {Shape::Tall, Pen::Pencil, Texture::Clean, {360, 640}, true},
        {Shape::Square, Pen::Chalk, Texture::Paper, {360, 360}, true},
        {Shape::Wide, Pen::BrushPen, Texture::Chalk, {640, 360}, true},
        {Shape::Tall, Pen::None, Texture::Clean, {360, 640}, false},
    };
    for (const auto& c : cases) {
        project.hand = c.pen;
        project.texture = c.texture;
        // The refitted project comes back in the output, and the one passed in is a separate
        // object that the loop goes on changing.
        const OffscreenOutput output = make_offscreen_renderer(project, 360, c.shape);
        EXPECT_EQ(output.project.shape, c.shape);
        EXPECT_EQ((FrameSize{output.renderer.frame_width, output.renderer.frame_height}), c.size);
        EXPECT_EQ(output.renderer.line_boil, c.boil);
        // Making a renderer paints nothing yet. The layer gets its value with the first drawing,
        // so it may be dereferenced only after that.
        EXPECT_FALSE(output.renderer.background_layer.has_value());
    }
}

// The vignette multiplies by mask / 255 rounded to nearest; every pixel ends opaque, so what
// nothing covered is black.
TEST(OffscreenRenderer, FinishingAppliesTheMaskAndMakesEveryPixelOpaque) {
    std::vector<uint8_t> frame = {0,   0,   0,   0,    // uncovered
                                  255, 255, 255, 255,  // mask 0
                                  100, 1,   255, 40,   // mask 128
                                  200, 3,   250, 200,  // mask 255
                                  9,   9,   9,   9};   // past the mask's end
    // The mask has one byte per pixel, four for these five pixels. Under 128, 100 becomes 50.2 and
    // so 50, 1 becomes 0.502 and so 1, and 255 becomes 128. The fifth pixel keeps its colour and
    // still turns opaque.
    finish_offscreen_frame(frame, std::vector<uint8_t>{255, 0, 128, 255});
    EXPECT_EQ(frame, (std::vector<uint8_t>{0,   0,   0,   255, 0,   0,   0, 255, 50, 1,
                                           128, 255, 200, 3,   250, 255, 9, 9,   9,  255}));
    std::vector<uint8_t> bare = {0, 0, 0, 0, 7, 8, 9, 10};
    // An empty mask leaves the colours as they are, while alpha is still set.
    finish_offscreen_frame(bare, {});
    EXPECT_EQ(bare, (std::vector<uint8_t>{0, 0, 0, 255, 7, 8, 9, 255}));
}

// Every channel value under every mask value, four pixels at a time and one by one.
TEST(OffscreenRenderer, FinishingRoundsEveryValueUnderEveryMask) {
    // 65536 pixels divide evenly by four; the extra three leave a remainder that a loop over
    // groups of four can't take.
    for (const std::size_t tail : {0u, 3u}) {
        const std::size_t count = 256 * 256 + tail;
        std::vector<uint8_t> frame(count * 4), mask(count);
        for (std::size_t i = 0; i < count; ++i) {
            // The low byte of i is the value and the next byte is the mask, so the first 65536
            // pixels meet each pair once. The other two channels are one-to-one functions of the
            // value, so they also meet each pair, and differ enough to show channels being mixed
            // up.
            const auto value = static_cast<uint8_t>(i % 256);
            frame[i * 4] = value;
            frame[i * 4 + 1] = static_cast<uint8_t>(255 - value);
            frame[i * 4 + 2] = static_cast<uint8_t>(value ^ 0x5a);
            // Alpha starts between 0 and 6, so a 255 afterwards must come from the finishing.
            frame[i * 4 + 3] = static_cast<uint8_t>(i % 7);
            mask[i] = static_cast<uint8_t>(i / 256 % 256);
        }
        const std::vector<uint8_t> before = frame;
        finish_offscreen_frame(frame, mask);
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t c = 0; c < 3; ++c) {
                // 255 is odd, so no quotient lies exactly halfway between two integers and the
                // rule for ties can't matter.
                const long exact = std::lround(before[i * 4 + c] * mask[i] / 255.0);
                // ASSERT stops at the first wrong pixel, where EXPECT could print many thousands
                // of failures.
                ASSERT_EQ(frame[i * 4 + c], exact) << "pixel " << i << " channel " << c;
            }
            ASSERT_EQ(frame[i * 4 + 3], 255) << "pixel " << i;
        }
    }
}

// A texture freed while a pass paints still draws in that pass; the next pass finds it gone.
TEST(OffscreenRenderer, AFreedTextureDrawsInThePassThatFreedIt) {
    OffscreenOutput output = make_offscreen_renderer(new_project(), 90, Shape::Square);
    OffscreenRenderer& renderer = output.renderer;
    std::vector<uint8_t> frame(90 * 90 * 4, 0);
    // Declared outside the callback, as the id is needed after the pass to see that the texture
    // has gone.
    gfx::TextureId id{};
    run_offscreen_pass(
        renderer,
        [&](GuiContext& gui, gfx::Painter& painter, gfx::Rect screen) {
            gfx::ColorImage red{.width = 1, .height = 1, .pixels = {gfx::Color32{255, 0, 0, 255}}};
            id = gui.textures.alloc(std::move(red), {});
            painter.add_textured_rect(id, screen, {{0, 0}, {1, 1}}, gfx::white);
            // The free comes after the rectangle is added but within the same callback, which is
            // the order under test: the red must still reach the frame.
            gui.textures.free(id);
        },
        frame);
    EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 4),
              (std::vector<uint8_t>{255, 0, 0, 255}));
    // The texture has already left the map when run_offscreen_pass returns, without waiting for
    // another pass to start.
    EXPECT_FALSE(renderer.soft_textures.contains(id));
}

// A board with a drawing, a typeset text and a picture, at the end of each item's reveal.
class OffscreenFrames : public ::testing::Test {
  protected:
    OffscreenFrames() {
        // The picture is opaque, and its colour bytes grow by 7 per byte and wrap at 256, so a
        // channel moves on by 28 from one pixel to the next and a shifted picture would show.
        std::vector<uint8_t> rgba(64 * 48 * 4);
        for (std::size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = i % 4 == 3 ? 255 : uint8_t(i * 7);
        const std::filesystem::path picture = folder.path() / "picture.png";
        // The project holds just the path, so the file has to exist before anything is drawn.
        // EXPECT is used because ASSERT returns from the function, which a constructor doesn't
        // allow.
        EXPECT_TRUE(gfx::write_png(picture, 64, 48, rgba).has_value());
        project.elements.push_back(new_element(project, Drawing{"Light bulb"}, {500, 400}));
        project.elements.push_back(
            new_element(project, Text{"Plan it", 60.0f, "Clean"}, {1200, 400}));
        project.elements.push_back(
            new_element(project, Image{picture.string(), 400.0f, 300.0f}, {900, 800}));
        project.captions = false;
    }

    // Moments along the timeline once the first item shows, in no particular order.
    std::vector<float> moments() const {
        const float end = timeline_secs(project);
        // Time goes backwards and one moment comes twice, so a frame that depended on what was
        // drawn before it would differ. With a timeline of 10 seconds these are 10, 4, 7 and 4.
        return {end, end * 0.4f, end * 0.7f, end * 0.4f};
    }

    test::TempDir folder;
    Project project = new_project();
};

// The background made once and the scene over a copy of it is the board painted in one go.
TEST_F(OffscreenFrames, MatchTheBoardPaintedWholeWithoutAVignette) {
    project.vignette = false;
    OffscreenOutput output = make_offscreen_renderer(project, 180, Shape::Wide);
    // The reference takes the refitted project, since the original may be laid out for another
    // shape.
    test::StillPainter whole(output.project);
    for (const float t : moments()) {
        const std::vector<uint8_t> frame = draw_offscreen_frame(output.renderer, output.project, t);
        const test::Still still = whole.paint(t, 320, 180);
        // Comparing inside EXPECT_TRUE makes a failure print the moment and not two lists of
        // 230400 bytes.
        EXPECT_TRUE(frame == still.bytes) << t;
        // Without this, two equally empty boards would pass the comparison above.
        EXPECT_TRUE(frame != *output.renderer.background_layer) << t;
    }
    EXPECT_FALSE(output.renderer.vignette_mask.has_value());
}

// Several moments drawn band by band together come out, once finished, as each drawn alone, and
// every row holds the background outside the columns its drawing wrote.
TEST_F(OffscreenFrames, SamplesDrawnTogetherMatchEachDrawnAlone) {
    project.elements.push_back(new_element(project, Text{"Grow it", 30.0f, "Clean"}, {700, 200}));
    OffscreenOutput output = make_offscreen_renderer(project, 180, Shape::Wide);
    const std::vector<float> times = moments();
    const std::size_t frame_bytes = 320 * 180 * 4;
    const std::size_t stride = 320 * 4;
    std::vector<std::vector<uint8_t>> drawn(times.size(), std::vector<uint8_t>(frame_bytes));
    std::vector<uint8_t> scratch(frame_bytes);
    std::size_t written_pixels = 0;
    // Receives a band of rows for drawing k, with one range of written columns per row. An ASSERT
    // in here leaves this call alone; the test itself goes on.
    auto keep = [&](std::span<uint8_t> rows, uint32_t first_row, uint32_t k,
                    std::span<const WrittenColumns> written) {
        // Read inside the callback because the fresh renderer has no background layer until
        // drawing has begun.
        const std::span<const uint8_t> background = *output.renderer.background_layer;
        ASSERT_EQ(written.size(), rows.size() / stride);
        for (std::size_t r = 0; r < written.size(); ++r) {
            for (int32_t x = 0; x < 320; ++x) {
                // Both ends are inclusive, so a row whose first is greater than its last counts as
                // having nothing written.
                if (x >= written[r].first && x <= written[r].last) {
                    ++written_pixels;
                    continue;
                }
                // The offset counts from the start of the band, and the background needs the
                // band's own start added. With first_row 32, r 2 and x 5, the offset is 2580 in
                // the band and 40960 + 2580 = 43540 in the background.
                const std::size_t at = r * stride + std::size_t(x) * 4;
                ASSERT_TRUE(std::ranges::equal(rows.subspan(at, 4),
                                               background.subspan(first_row * stride + at, 4)))
                    << "drawing " << k << ", row " << first_row + r << ", column " << x;
            }
        }
        const auto into = drawn[k].begin() + std::ptrdiff_t(first_row * stride);
        std::ranges::copy(rows, into);
        // Finishing works on the copy and follows the background comparison, because the darkened
        // rows would no longer equal the plain background. first_row tells it where in the frame
        // the band lies.
        finish_offscreen_rows(output.renderer, std::span(into, rows.size()), first_row);
    };
    draw_offscreen_samples(output.renderer, output.project, times, scratch, keep);
    // Something was drawn, and not everywhere.
    EXPECT_GT(written_pixels, 0u);
    // Pixels are counted once per drawing, so the limit is half of 4 * 57600, which is 115200.
    EXPECT_LT(written_pixels, times.size() * 320 * 180 / 2);

    // A second renderer keeps anything stored by the joint drawing out of the reference.
    OffscreenOutput alone = make_offscreen_renderer(project, 180, Shape::Wide);
    for (std::size_t k = 0; k < times.size(); ++k) {
        EXPECT_TRUE(drawn[k] == draw_offscreen_frame(alone.renderer, alone.project, times[k]))
            << times[k];
    }
    // The scratch space must hold a whole frame; one pixel less is refused with an exception.
    EXPECT_THROW(draw_offscreen_samples(output.renderer, output.project, times,
                                        std::span(scratch).first(frame_bytes - 4), keep),
                 std::invalid_argument);
}

// The vignette as a mask darkens the edges as the vignette painted over the board does.
TEST_F(OffscreenFrames, AVignetteMaskDarkensAsThePaintedVignette) {
    OffscreenOutput output = make_offscreen_renderer(project, 180, Shape::Tall);
    ASSERT_EQ(output.renderer.frame_width, 180u);
    test::StillPainter whole(output.project);
    for (const float t : moments()) {
        const std::vector<uint8_t> frame = draw_offscreen_frame(output.renderer, output.project, t);
        const test::Still still = whole.paint(t, 180, 320);
        // The loop below indexes both buffers by the size of the first, so a mismatch has to stop
        // the test here.
        ASSERT_EQ(frame.size(), still.bytes.size());
        int most = 0;
        for (std::size_t i = 0; i < frame.size(); ++i)
            most = std::max(most, std::abs(int(frame[i]) - int(still.bytes[i])));
        // One level of difference is allowed, since multiplying by a stored mask and painting
        // black over the board can round differently.
        EXPECT_LE(most, 1) << t;
    }
    ASSERT_TRUE(output.renderer.vignette_mask.has_value());
    const std::vector<uint8_t>& mask = *output.renderer.vignette_mask;
    EXPECT_EQ(mask.size(), 180u * 320u);
    EXPECT_EQ(mask[0], 223);               // the corner: alpha 32 of black
    // The mask is stored row by row, so this is row 160, column 90 of a frame 180 wide. A value of
    // 255 leaves the colour unchanged.
    EXPECT_EQ(mask[160 * 180 + 90], 255);  // the middle: nothing
}

}  // namespace
}  // namespace tav
