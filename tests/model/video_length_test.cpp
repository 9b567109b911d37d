/*
 * Checks how lengths in seconds become text and when a length earns a message. The limits are
 * tested against the seconds as given, while the text shows them rounded, so a message can name a
 * length that looks equal to the limit. The cases also fix what happens to negative, NaN and huge
 * input, which must still give readable text or no message.
 */
#include "model/video_length.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

constexpr const char* short_video_warning =
    "Shorts and Reels only show videos up to 3:00 to people who don't follow you, so a shorter cut "
    "will reach more viewers.";

// Only a list with a tall or square shape can bring the warning, so 600 s of Wide alone gives
// none. At 180.4 s the limit is passed although the text rounds back to 3:00; 180.5 rounds up to
// 181 s, hence 3:01.
TEST(LongVideoWarning, NamesTheRoundedLengthOfATallOrSquareVideoPastThreeMinutes) {
    const struct {
        float secs;
        std::vector<Shape> shapes;
        std::optional<std::string> length;  // none: no warning
    } cases[] = {
        {179.9f, {Shape::Tall}, std::nullopt},
        {180.0f, {Shape::Tall}, std::nullopt},
        {180.4f, {Shape::Tall}, "3:00"},
        {180.5f, {Shape::Square}, "3:01"},
        {200.4f, {Shape::Wide, Shape::Tall, Shape::Square}, "3:20"},
        {239.6f, {Shape::Square}, "4:00"},
        {3600.0f, {Shape::Tall}, "60:00"},
        {600.0f, {Shape::Wide}, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> warning = long_video_warning(c.secs, c.shapes);
        if (!c.length) {
            EXPECT_EQ(warning, std::nullopt) << c.secs;
            continue;
        }
        EXPECT_EQ(warning, "This video is " + *c.length + ". " + short_video_warning) << c.secs;
    }
}

// Rounding to whole seconds comes before the split into minutes: 239.6 becomes 240 s and reads
// 4:00, not 3:60. Negative and NaN lengths count as zero. Infinity is held at 2^64 - 1 seconds,
// which is 307445734561825860 minutes and 15 seconds.
TEST(VideoLengthText, MinutesAndTwoDigitSecondsRoundedHalvesUp) {
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float secs;
        const char* text;
    } cases[] = {
        {200.4f, "3:20"},
        {239.6f, "4:00"},
        {29.5f, "0:30"},
        {0.0f, "0:00"},
        {-5.0f, "0:00"},
        {std::nanf(""), "0:00"},
        {86401.0f, "1440:01"},
        {1e9f, "16666666:40"},
        // Past 2^64 seconds it stays there.
        {infinity, "307445734561825860:15"},
    };
    for (const auto& [secs, text] : cases)
        EXPECT_EQ(video_length_text(secs), text) << secs;
}

// The value is turned into whole tenths before it is split: 59.96 s is 600 tenths, so the minute
// carries over. Here infinity is limited by the minutes, which stop at 2^32 - 1 with the seconds
// at zero.
TEST(TimeText, MinutesAndSecondsWithOneDecimalRoundedToTenthsFirst) {
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float secs;
        const char* text;
    } cases[] = {
        {0.0f, "0:00.0"},
        {65.3f, "1:05.3"},
        {600.0f, "10:00.0"},
        {3.5f, "0:03.5"},
        {95.5f, "1:35.5"},
        // Splitting before rounding would read "0:60.0".
        {59.96f, "1:00.0"},
        {119.97f, "2:00.0"},
        {-2.0f, "0:00.0"},
        {std::nanf(""), "0:00.0"},
        {infinity, "4294967295:00.0"},
    };
    for (const auto& [secs, text] : cases)
        EXPECT_EQ(time_text(secs), text) << secs;
}

// No shapes are passed here, so the length alone decides. NaN is not past the limit and gives no
// message, while infinity is and shows the capped length.
TEST(ShortsLengthMessage, PastThreeMinutesWithTheWholeLengthRounded) {
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float secs;
        std::optional<std::string> shown;  // the length in the message
    } cases[] = {
        {180.0f, std::nullopt},
        {std::nanf(""), std::nullopt},
        {-infinity, std::nullopt},
        {180.4f, "3:00"},
        {200.0f, "3:20"},
        // Rounding the seconds apart from the minutes would read "3:60".
        {239.7f, "4:00"},
        {1e30f, "307445734561825860:15"},
        {infinity, "307445734561825860:15"},
    };
    for (const auto& [secs, shown] : cases) {
        SCOPED_TRACE(secs);
        const std::optional<std::string> message = shorts_length_message(secs);
        // The assertion ends the test on a mismatch, so the message is not dereferenced below when
        // it is empty.
        ASSERT_EQ(message.has_value(), shown.has_value());
        if (shown) {
            EXPECT_EQ(*message, "This video is " + *shown +
                                    ". Shorts and Reels only show videos up to 3:00 to people "
                                    "who don't follow you, so a shorter cut will reach more "
                                    "viewers.");
        }
    }
}

// Exactly 24 hours is still allowed. The next float above 86400 is about 0.008 s longer and
// already gives the message, though its length rounds to 1440:00. Minutes are not grouped into
// hours.
TEST(OverlongVideoMessage, OnlyPast24Hours) {
    const struct {
        float secs;
        std::optional<std::string> shown;  // the length in the message
    } cases[] = {
        {86400.0f, std::nullopt},
        {std::nextafter(86400.0f, 1e9f), "1440:00"},
        {86401.0f, "1440:01"},
        {1e9f, "16666666:40"},
        {std::numeric_limits<float>::infinity(), "307445734561825860:15"},
        {std::nanf(""), std::nullopt},
        {-1e9f, std::nullopt},
    };
    for (const auto& [secs, shown] : cases) {
        SCOPED_TRACE(secs);
        const std::optional<std::string> message = overlong_video_message(secs);
        ASSERT_EQ(message.has_value(), shown.has_value());
        if (shown) {
            EXPECT_EQ(*message, "This video would be " + *shown +
                                    " long; the longest Tavrolin makes is 24 hours. Check the "
                                    "items' times.");
        }
    }
}

}  // namespace
}  // namespace tav
