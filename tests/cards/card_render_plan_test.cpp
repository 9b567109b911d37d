/*
 * Pins the arithmetic that plans a card render, with tables of inputs and exact results and no
 * browser. The tables lean on limits, NaN, infinities and wrong JSON types, because a card's own
 * script can change what the page answers. Seek text is built from a computed frame time, so those
 * rows test the two steps together.
 */
#include "cards/card_render_plan_p.h"

#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

namespace tav {
namespace {

using nlohmann::json;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

TEST(CardRenderPlan, WidthIsRoundedThenClamped) {
    // NaN compares false with both limits, so a plain clamp would let it through; here it must
    // become 64.
    const struct {
        float width;
        uint32_t css;
    } cases[] = {
        {900.0f, 900}, {899.5f, 900}, {899.4f, 899},    {20.0f, 64},      {63.5f, 64},
        {-5.0f, 64},   {nan, 64},     {10000.0f, 4000}, {infinity, 4000}, {3999.5f, 4000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(card_css_width(c.width), c.css) << c.width;
}

TEST(CardRenderPlan, MeasureIsReadWhateverThePageAnswers) {
    // Heights round up (120.2 gives 121) and stay within 8 to 4000; lengths stay within 0 to 30 s.
    // A missing or non-numeric height becomes 100 and such a length 0, each without spoiling the
    // other.
    const struct {
        const char* answer;
        CardMeasure measure;
    } cases[] = {
        {R"({"h": 412, "secs": 2})", {412, 2.0f}},
        {R"({"h": 120.2, "secs": 1.8})", {121, 1.8f}},
        {R"({"h": 3, "secs": 0})", {8, 0.0f}},
        {R"({"h": 5000, "secs": 0})", {4000, 0.0f}},
        {R"({"h": -20, "secs": -4})", {8, 0.0f}},
        // A page that replaced the page object may report any length.
        {R"({"h": 1e300, "secs": 1e300})", {4000, 30.0f}},
        {R"({"h": 400, "secs": 1e9})", {400, 30.0f}},
        {R"({"h": "tall", "secs": "long"})", {100, 0.0f}},
        {R"({"secs": 2})", {100, 2.0f}},
        {R"({"h": 50, "secs": null})", {50, 0.0f}},
        {"null", {100, 0.0f}},
        {"[412, 2]", {100, 0.0f}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_card_measure(json::parse(c.answer)), c.measure) << c.answer;
}

TEST(CardRenderPlan, FrameCountNeverPassesThirtySeconds) {
    // Above 0.05 s the count is the length × 25 rounded up, plus one for the frame at 0: 0.051 ×
    // 25 = 1.275 gives 2 + 1 = 3. Lengths up to 0.05 s give one frame.
    const struct {
        bool animate;
        float secs;
        uint32_t frames;
    } cases[] = {
        {false, 2.0f, 1},    {true, 0.0f, 1},   {true, 0.05f, 1},     {true, 0.051f, 3},
        {true, 0.04f, 1},    {true, 2.0f, 51},  {true, 1.8f, 46},     {true, 30.0f, 751},
        {true, 29.99f, 751}, {true, 1e9f, 751}, {true, 1e30f, 751},   {true, infinity, 751},
        {true, nan, 1},      {true, -1e9f, 1},  {true, -infinity, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(card_frame_count(c.animate, c.secs), c.frames) << c.animate << " " << c.secs;
        EXPECT_LE(card_frame_count(c.animate, c.secs), most_card_frames);
    }
}

TEST(CardRenderPlan, PagesFollowTheProcessorsWhileMemoryLasts) {
    constexpr uint64_t gib = uint64_t{1} << 30;
    // The division by page size rounds down, so one byte under 1 GiB loses the fourth page.
    // Unknown memory sets no limit, unlike 0 bytes.
    const struct {
        uint32_t processors;
        std::optional<uint64_t> memory;
        uint32_t pages;
    } cases[] = {
        {8, 20 * gib, 8}, {2, 20 * gib, 2}, {8, std::nullopt, 8}, {8, gib, 4},  // 256 MiB a page
        {8, gib - 1, 3},  {8, 0, 1},  // one page whatever is left
        {0, 20 * gib, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(card_page_count(c.processors, c.memory), c.pages)
            << c.processors << " processors, " << c.memory.value_or(0) << " bytes";
    }
}

TEST(CardRenderPlan, SeeksAreWrittenShortAndPlain) {
    // A frame's time is its index / 25, so 37 gives 1.48. A lone frame is taken at 60 s instead,
    // well past the 30 s limit on lengths.
    const struct {
        uint32_t frame;
        uint32_t frame_count;
        const char* expression;
    } cases[] = {
        {0, 1, "brenso.__seek(60)"},     {0, 51, "brenso.__seek(0)"},
        {1, 51, "brenso.__seek(0.04)"},  {25, 51, "brenso.__seek(1)"},
        {37, 51, "brenso.__seek(1.48)"}, {50, 51, "brenso.__seek(2)"},
        {7, 751, "brenso.__seek(0.28)"}, {750, 751, "brenso.__seek(30)"},
    };
    for (const auto& c : cases) {
        // The float nearest 0.04 is about 0.0399999991, so the text must be the shortest that
        // reads back as the same float.
        EXPECT_EQ(seek_expression(card_frame_time(c.frame, c.frame_count)), c.expression)
            << c.frame;
    }
    // Tiny and huge numbers keep the plain form a script reads.
    EXPECT_EQ(seek_expression(1e-7f), "brenso.__seek(0.0000001)");
    EXPECT_EQ(seek_expression(1e10f), "brenso.__seek(10000000000)");
}

}  // namespace
}  // namespace tav
