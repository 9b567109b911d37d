#include "render/thorvg/vector_picture.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/thorvg/thorvg_engine.h"
#include "render/thorvg/vector_picture_p.h"
#include "tests/render/thorvg/thorvg_fixture.h"

namespace tav {
namespace {

using Pixels = std::vector<std::uint8_t>;

// The pictures on a stand-in engine loaded here, outside the process's slot.
class VectorPicture : public ::testing::Test {
  protected:
    // Gives back the path of the written file. A name used again gets the new text, as the probe
    // cases do with p.svg.
    std::string picture(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = temp.path() / name;
        test::write_file(file, text);
        return file.string();
    }

    // The canvases and animations the engine has not freed.
    int live_objects() const {
        // The cast has to state the function's true signature, since the compiler cannot check it
        // against the library. An empty lookup throws from value() instead of being called.
        const auto count = reinterpret_cast<int (*)()>(
            thorvg_entry_point(engine->library.get(), "fake_thorvg_live_objects").value());
        return count();
    }

    // The frame the engine was told to draw, which the stand-in writes into the first pixel.
    static float drawn_frame(const Pixels& pixels) {
        // The four bytes are a float's bits, not a colour, so the value comes back exact and can
        // be compared with EXPECT_EQ. The pixels must hold at least one pixel.
        std::uint32_t word = 0;
        std::memcpy(&word, pixels.data(), sizeof word);
        return std::bit_cast<float>(word);
    }

    test::TempDir temp;
    // GoogleTest builds a new fixture for each test, so the load is repeated for each one.
    std::optional<ThorvgEngine> engine = load_thorvg(test::fake_good);
};

TEST_F(VectorPicture, AProbeGivesTheSizeTheFramesAboveOneAndTheDuration) {
    ASSERT_TRUE(engine);
    // An empty info means that the probe must fail. A frame count of 1, -1 or nan is reported as
    // 0, while the size and duration are kept.
    const struct {
        std::string text;
        std::optional<VectorInfo> info;
    } cases[] = {
        {test::fake_picture(120, 80, 90, 3), VectorInfo{120, 80, 90, 3}},
        {test::fake_picture(64, 32, 0, 0), VectorInfo{64, 32, 0, 0}},        // a still picture
        {test::fake_picture(64, 32, 1, 0.5f), VectorInfo{64, 32, 0, 0.5f}},  // one frame
        {test::fake_picture(64, 32, -1, 2), VectorInfo{64, 32, 0, 2}},       // the count fails
        {"fake-vector 64 32 nan 2", VectorInfo{64, 32, 0, 2}},
        {"<svg>not for this engine</svg>", std::nullopt},
    };
    for (const auto& [text, info] : cases) {
        SCOPED_TRACE(text);
        const std::optional<VectorInfo> probed = probe_vector_with(*engine, picture("p.svg", text));
        ASSERT_EQ(probed.has_value(), info.has_value());
        if (info) {
            EXPECT_EQ(probed->width, info->width);
            EXPECT_EQ(probed->height, info->height);
            EXPECT_EQ(probed->frames, info->frames);
            EXPECT_EQ(probed->duration, info->duration);
        }
        // Counted inside the loop, so a leak is reported under the text that caused it, the
        // refused one included.
        EXPECT_EQ(live_objects(), 0);
    }
}

TEST_F(VectorPicture, ARenderIsRgbaBytesNotPremultipliedAndZeroWhereUncovered) {
    ASSERT_TRUE(engine);
    const std::optional<Pixels> pixels = render_vector_with(
        *engine, picture("still.svg", test::fake_picture(10, 10, 0, 0)), 0, 4, 2);
    ASSERT_TRUE(pixels);
    // The stand-in covers the left half with half-transparent red.
    const Pixels red = {255, 0, 0, 128}, clear = {0, 0, 0, 0};
    // Two rows of four pixels make 2 × 4 × 4 = 32 bytes, and comparing whole vectors also rules
    // out padding between rows.
    Pixels expected;
    for (int row = 0; row < 2; ++row) {
        for (const Pixels* pixel : {&red, &red, &clear, &clear})
            expected.insert(expected.end(), pixel->begin(), pixel->end());
    }
    EXPECT_EQ(*pixels, expected);
    EXPECT_EQ(live_objects(), 0);
}

TEST_F(VectorPicture, TheFrameWrapsIntoAnAnimationOfMoreThanOneFrame) {
    ASSERT_TRUE(engine);
    const std::string sixty = picture("sixty.json", test::fake_picture(10, 10, 60, 2));
    // With 60 frames, 125 - 2 × 60 = 5 and -1 + 60 = 59. A plain fmod would leave -1 negative. The
    // end, 60, is already frame 0 again, and the fraction in 59.5 is not rounded away.
    const struct {
        float frame;
        float drawn;
    } cases[] = {{125, 5}, {-1, 59}, {59.5f, 59.5f}, {60, 0}, {0, 0}, {-120, 0}};
    for (const auto& [frame, drawn] : cases) {
        SCOPED_TRACE(frame);
        const std::optional<Pixels> pixels = render_vector_with(*engine, sixty, frame, 2, 2);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(drawn_frame(*pixels), drawn);
    }
    // One frame, or a still picture: no frame is chosen and the picture draws as loaded.
    for (const float frames : {1.0f, 0.0f}) {
        const std::optional<Pixels> pixels = render_vector_with(
            *engine, picture("one.json", test::fake_picture(10, 10, frames, 1)), 7, 2, 2);
        ASSERT_TRUE(pixels);
        // Had frame 7 been passed on, its float bits would stand here in place of the red.
        EXPECT_EQ(Pixels(pixels->begin(), pixels->begin() + 4), (Pixels{255, 0, 0, 128}));
    }
}

TEST_F(VectorPicture, SidesFromOneTo4096Render) {
    ASSERT_TRUE(engine);
    const std::string file = picture("p.svg", test::fake_picture(10, 10, 0, 0));
    // Each side is limited on its own: 4096 is the last length accepted and 4097 the first
    // refused, even beside a short side.
    const struct {
        std::uint32_t width, height;
        bool renders;
    } cases[] = {{0, 10, false}, {10, 0, false},  {4097, 10, false}, {10, 4097, false},
                 {1, 1, true},   {4096, 1, true}, {4096, 4096, true}};
    for (const auto& [width, height, renders] : cases) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const std::optional<Pixels> pixels = render_vector_with(*engine, file, 0, width, height);
        ASSERT_EQ(pixels.has_value(), renders);
        if (renders) {
            // Four bytes a pixel: 4096 × 4096 gives 67,108,864.
            EXPECT_EQ(pixels->size(), std::size_t{width} * height * 4);
        } else {
            // Refused before the engine is asked for anything (this process's slot never is).
            EXPECT_FALSE(render_vector_frame(file, 0, width, height));
        }
    }
}

TEST_F(VectorPicture, AFailedRenderOrProbeLeavesNothingAllocated) {
    ASSERT_TRUE(engine);
    const std::string good = picture("p.svg", test::fake_picture(10, 10, 0, 0));
    // Cut at the NUL, as a C string would be, this path names the good file, so a success would
    // mean that the wrong name was opened.
    const std::string with_nul = good + std::string(1, '\0');
    EXPECT_FALSE(render_vector_with(*engine, picture("bad.svg", "<svg/>"), 0, 4, 4));
    EXPECT_FALSE(render_vector_with(*engine, (temp.path() / "missing.svg").string(), 0, 4, 4));
    EXPECT_FALSE(render_vector_with(*engine, with_nul, 0, 4, 4));
    EXPECT_FALSE(probe_vector_with(*engine, with_nul));
    {
        // The file is one that otherwise renders, so the failure comes from the variable alone.
        const test::ScopedEnv no_canvas("FAKE_THORVG_NO_CANVAS", "1");
        EXPECT_FALSE(render_vector_with(*engine, good, 0, 4, 4));
    }
    // One count covers all five failed attempts above.
    EXPECT_EQ(live_objects(), 0);
}

}  // namespace
}  // namespace tav
