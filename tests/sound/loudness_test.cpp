#include "sound/loudness.h"

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

namespace tav {
namespace {

// An ffmpeg log with two meters: the summary of a voices meter that ffmpeg set up and freed before
// the run, a frame line, and the summaries at the end, of music that was all silence.
constexpr std::string_view log = R"(  Stream #1:0: Audio: pcm_s16le, 44100 Hz, stereo, s16
[ebur128@voices @ 0x55712a8dd500] Summary:

  Integrated loudness:
    I:         -70.0 LUFS
    Threshold:   0.0 LUFS
size=N/A time=00:00:08.00 bitrate=N/A speed= 202x
[ebur128@voices @ 0x55b193097540] t: 7.9 TARGET:-23 LUFS M: -70.0 S: -31.0 I: -20.8 LUFS
[ebur128@music @ 0x55b193093f80] Summary:

  Integrated loudness:
    I:         -70.0 LUFS
    Threshold:   0.0 LUFS

  Loudness range:
    LRA:         0.0 LU
[ebur128@voices @ 0x55b193097540] Summary:

  Integrated loudness:
    I:         -20.8 LUFS
    Threshold: -31.0 LUFS

  Loudness range:
    LRA:         3.3 LU
)";

TEST(Loudness, ReadsTheNamedMetersSummary) {
    EXPECT_EQ(integrated_loudness(log, "voices"), -20.8f);
    EXPECT_EQ(integrated_loudness(log, "music"), std::nullopt);  // silence
    EXPECT_EQ(integrated_loudness(log, "effects"), std::nullopt);
    EXPECT_EQ(integrated_loudness(log.substr(0, log.find("  Integrated")), "music"), std::nullopt);
    EXPECT_EQ(integrated_loudness("[ebur128@music @ 0x1] Summary:\n  Integrated loudness:\n"
                                  "    I:         -5.0 LUFS\n",
                                  "music"),
              -5.0f);
}

}  // namespace
}  // namespace tav
