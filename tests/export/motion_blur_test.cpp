#include "export/motion_blur.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

BoardState board(Vec2 center, float zoom, std::vector<ItemState> items = {}) {
    BoardState state;
    state.view = {center, zoom};
    state.items = std::move(items);
    return state;
}

Project one_item(Reveal reveal, Exit exit, Shape shape = Shape::Wide) {
    Project project = new_project();
    project.shape = shape;
    project.elements.push_back(new_element(project, Drawing{"House"}, {960.0f, 540.0f}));
    project.elements[0].reveal = reveal;
    project.elements[0].exit = exit;
    return project;
}

TEST(FrameMotion, CameraAndMovingItemsCountInPixels) {
    const struct {
        const char* name;
        Project project;
        BoardState before;
        BoardState after;
        uint32_t width;
        float speed;
    } cases[] = {
        {"a still board", one_item(Reveal::Draw, Exit::Stay), board({960, 540}, 1),
         board({960, 540}, 1), 1280, 0.0f},
        // 1280 / 1920 × 37.5 board units × zoom 1 = 25 pixels.
        {"a pan on a wide board", one_item(Reveal::Draw, Exit::Stay), board({960, 540}, 1),
         board({990, 562.5f}, 1), 1280, 25.0f},
        {"a pan on a tall board counts 1080 units across",
         one_item(Reveal::Draw, Exit::Stay, Shape::Tall), board({0, 0}, 2), board({0, 27}, 2), 720,
         36.0f},
        {"a zoom", one_item(Reveal::Draw, Exit::Stay), board({960, 540}, 1),
         board({960, 540}, std::exp(0.02f)), 1000, 10.0f},
        {"a zoom that is not a number is ignored", one_item(Reveal::Draw, Exit::Stay),
         board({960, 540}, 1), board({990, 562.5f}, nan), 1280, 25.0f},
        {"a moving reveal while it runs", one_item(Reveal::MoveIn, Exit::Stay),
         board({960, 540}, 1, {{.progress = 0.25f}}), board({960, 540}, 1, {{.progress = 0.5f}}),
         1000, 575.0f},
        {"a moving reveal not yet begun", one_item(Reveal::FromLeft, Exit::Stay),
         board({960, 540}, 1, {{.progress = 0.0f}}), board({960, 540}, 1, {{.progress = 0.0f}}),
         1000, 0.0f},
        {"a moving reveal that has ended", one_item(Reveal::Glide, Exit::Stay),
         board({960, 540}, 1, {{.progress = 1.0f}}), board({960, 540}, 1, {{.progress = 1.0f}}),
         1000, 0.0f},
        {"a reveal that does not move", one_item(Reveal::Fade, Exit::Stay),
         board({960, 540}, 1, {{.progress = 0.25f}}), board({960, 540}, 1, {{.progress = 0.5f}}),
         1000, 0.0f},
        {"a moving exit", one_item(Reveal::Draw, Exit::SlideOutAngle),
         board({960, 540}, 1, {{.progress = 1.0f, .exit_progress = 0.5f}}),
         board({960, 540}, 1, {{.progress = 1.0f, .exit_progress = 0.6f}}), 1000, 230.0f},
        {"an exit that does not move", one_item(Reveal::Draw, Exit::FadeOut),
         board({960, 540}, 1, {{.progress = 1.0f, .exit_progress = 0.5f}}),
         board({960, 540}, 1, {{.progress = 1.0f, .exit_progress = 0.6f}}), 1000, 0.0f},
        {"an item's progress that is not a number", one_item(Reveal::Spin, Exit::Stay),
         board({960, 540}, 1, {{.progress = 0.25f}}), board({990, 562.5f}, 1, {{.progress = nan}}),
         1280, 25.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(frame_motion(c.project, c.before, c.after, c.width), c.speed,
                    c.speed * 1e-5f + 1e-4f);
    }
}

TEST(BlurPlan, OneSamplePerTwoAndAHalfPixelsOverAtMostHalfAFrame) {
    constexpr float dt = 0.04f;
    const struct {
        float speed;
        std::optional<uint32_t> samples;
        float span;
    } cases[] = {
        {0.0f, std::nullopt, 0}, {5.99f, std::nullopt, 0},
        {nan, std::nullopt, 0},  {6.0f, 3, 0.02f},  // 3 × 2.5 / 6 over 1: half a frame
        {25.0f, 10, 0.02f},                         // a 25-pixel pan: 10 samples over half a frame
        {4.0e9f, 20, 0.0f},                         // 20 × 2.5 / 4e9 of half a frame
        {100.0f, 20, 0.01f},  // capped at 20, which then span 50 / 100 of half a frame
    };
    for (const auto& [speed, samples, span] : cases) {
        SCOPED_TRACE(speed);
        const std::optional<BlurPlan> plan = blur_plan(speed, dt);
        ASSERT_EQ(plan.has_value(), samples.has_value());
        if (!plan) continue;
        EXPECT_EQ(plan->samples, *samples);
        EXPECT_NEAR(plan->span, span, 1e-7f);
    }
}

TEST(BlurPlan, SamplesSpreadEvenlyAroundTheFrameNeverBeforeZero) {
    const BlurPlan plan{4, 0.02f};
    std::vector<float> at_one, at_zero;
    for (uint32_t k = 0; k < plan.samples; ++k) {
        at_one.push_back(blur_sample_time(plan, 1.0f, k));
        at_zero.push_back(blur_sample_time(plan, 0.0f, k));
    }
    const std::vector<float> around_one = {0.9925f, 0.9975f, 1.0025f, 1.0075f};
    for (std::size_t k = 0; k < around_one.size(); ++k)
        EXPECT_NEAR(at_one[k], around_one[k], 1e-6f) << k;
    EXPECT_EQ(at_zero, (std::vector<float>{0.0f, 0.0f, at_zero[2], at_zero[3]}));
    EXPECT_NEAR(at_zero[2], 0.0025f, 1e-7f);
}

// Sums over a background: samples that lie below it (differences that wrap past zero in 16 bits)
// and above it, with the later samples adding only some of their bytes, as where they did not
// draw they hold the background.
TEST(BlurSamples, SumsOverTheBackgroundAreTheSamplesSums) {
    const std::vector<uint8_t> background = {200, 0, 255, 255};
    const std::vector<std::vector<uint8_t>> samples = {
        {0, 255, 10, 255}, {1, 255, 11, 0}, {1, 254, 11, 255}, {200, 0, 255, 255},  // drew nothing
    };
    std::vector<uint16_t> sums(4);
    start_blur_sums(samples[0], background, 4, sums);
    for (std::size_t k = 1; k < 3; ++k)
        add_blur_difference(samples[k], background, sums);
    EXPECT_EQ(sums, (std::vector<uint16_t>{202, 764, 287, 765}));
    // Where a sample matches the background, adding it changes nothing.
    const std::vector<uint16_t> before = sums;
    add_blur_difference(samples[3], background, sums);
    EXPECT_EQ(sums, before);
    // The largest sum a frame makes, from a background of 0 and of 255.
    std::vector<uint16_t> most(1);
    start_blur_sums(std::vector<uint8_t>{255}, std::vector<uint8_t>{0}, 20, most);
    for (int k = 1; k < 20; ++k)
        add_blur_difference(std::vector<uint8_t>{255}, std::vector<uint8_t>{0}, most);
    EXPECT_EQ(most[0], 20 * 255);
    start_blur_sums(std::vector<uint8_t>{0}, std::vector<uint8_t>{255}, 20, most);
    for (int k = 1; k < 20; ++k)
        add_blur_difference(std::vector<uint8_t>{0}, std::vector<uint8_t>{255}, most);
    EXPECT_EQ(most[0], 0);
}

TEST(BlurSamples, TheAverageIsRoundedPerByteAlphaIncluded) {
    const std::vector<uint16_t> sums = {2, 764, 32, 510};
    std::vector<uint8_t> frame(4);
    average_blur_samples(sums, 3, frame);
    // (2 + 1) / 3, (764 + 1) / 3, (32 + 1) / 3, (510 + 1) / 3
    EXPECT_EQ(frame, (std::vector<uint8_t>{1, 255, 11, 170}));
}

// Against integer division, for every count of samples and every sum they can make.
TEST(BlurSamples, TheAverageIsTheIntegerQuotientForEverySum) {
    for (uint32_t samples = 1; samples <= 20; ++samples) {
        std::vector<uint16_t> sums(samples * 255 + 1);
        for (std::size_t sum = 0; sum < sums.size(); ++sum)
            sums[sum] = static_cast<uint16_t>(sum);
        std::vector<uint8_t> frame(sums.size());
        average_blur_samples(sums, samples, frame);
        for (std::size_t sum = 0; sum < sums.size(); ++sum) {
            ASSERT_EQ(frame[sum], (sum + samples / 2) / samples) << sum << " / " << samples;
        }
    }
}

// Rows of 10 pixels, each sample writing its own columns (none when first > last), summed only
// where some sample wrote and averaged there: the row is what summing every sample over the
// whole row gives, whichever way the written columns move, and the columns summed are those from
// the first to the last any sample wrote. The counters start as leftovers, as from a frame before.
TEST(BlurSamples, SummingTheWrittenColumnsGivesTheWholeRowsAverage) {
    constexpr int32_t width = 10;
    const WrittenColumns nothing;
    const struct {
        const char* name;
        std::vector<WrittenColumns> written;  // one per sample
        WrittenColumns drawn;
    } cases[] = {
        {"moving right, gaps between", {{1, 2}, {5, 6}, {8, 9}}, {1, 9}},
        {"moving left, gaps between", {{7, 8}, {4, 5}, {0, 1}}, {0, 8}},
        {"growing on both sides", {{4, 5}, {2, 7}, {0, 9}, {3, 3}}, {0, 9}},
        {"shrinking inside the first", {{1, 8}, {3, 4}, {2, 5}}, {1, 8}},
        {"the first writes nothing", {nothing, {3, 6}, {2, 4}}, {2, 6}},
        {"one between writes nothing", {{3, 6}, nothing, {5, 8}}, {3, 8}},
        {"only the last writes", {nothing, nothing, {9, 9}}, {9, 9}},
        {"none writes", {nothing, nothing}, nothing},
        {"one pixel each, apart", {{0, 0}, {9, 9}, {4, 4}}, {0, 9}},
        {"twenty samples crossing",
         {{0, 1}, {0, 1}, {1, 2}, {1, 2}, {2, 3}, {2, 3}, {3, 4}, {3, 4}, {4, 5},  {4, 5},
          {5, 6}, {5, 6}, {6, 7}, {6, 7}, {7, 8}, {7, 8}, {8, 9}, {8, 9}, nothing, {9, 9}},
         {0, 9}},
    };
    std::vector<uint8_t> background(width * 4);
    for (std::size_t i = 0; i < background.size(); ++i)
        background[i] = static_cast<uint8_t>(i * 53 % 256);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto samples = static_cast<uint32_t>(c.written.size());
        // Each sample is the background but where it wrote: bytes below and above it.
        std::vector<std::vector<uint8_t>> rows(samples, background);
        for (uint32_t k = 0; k < samples; ++k) {
            for (int32_t x = c.written[k].first; x <= c.written[k].last; ++x) {
                for (int32_t b = 0; b < 4; ++b)
                    rows[k][x * 4 + b] = static_cast<uint8_t>((k * 97 + x * 31 + b * 71 + 5) % 256);
            }
        }
        std::vector<uint16_t> sums(width * 4, 0xbeef);
        WrittenColumns drawn;
        for (uint32_t k = 0; k < samples; ++k)
            add_blur_sample(rows[k], background, samples, c.written[k], drawn, sums);
        EXPECT_EQ(drawn.first, c.drawn.first);
        EXPECT_EQ(drawn.last, c.drawn.last);
        // The last sample's row, averaged where any wrote.
        std::vector<uint8_t> frame = rows.back();
        for_each_written_run(std::span(&drawn, 1), frame.size(),
                             [&](std::size_t at, std::size_t bytes) {
                                 average_blur_samples(std::span(sums).subspan(at, bytes), samples,
                                                      std::span(frame).subspan(at, bytes));
                             });
        for (std::size_t i = 0; i < frame.size(); ++i) {
            uint32_t total = 0;
            for (const std::vector<uint8_t>& row : rows)
                total += row[i];
            EXPECT_EQ(frame[i], (total + samples / 2) / samples) << "byte " << i;
        }
    }
}

}  // namespace
}  // namespace tav
