#include "sound/music_level.h"

#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

namespace tav {
namespace {

// The composer's music (-14.1 LUFS) under the computer voice (-20.1 LUFS) and other pairs: alone,
// the music plays at the voices' loudness with the volume as a level under it; under a clip it
// goes to 15 LU under the voices, unless the volume already puts it there.
TEST(MusicLevel, MatchedToTheVoicesAndDuckedUnderThem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::optional<float> music, voices;
        float volume;
        float alone_db;        // the music alone, against the voices
        float under_voice_db;  // the music under a clip, against the voices
    } cases[] = {
        {"composer under the computer voice", -14.1f, -20.1f, 0.6f, -4.44f, -15.0f},
        {"quiet music turned up", -30.0f, -18.0f, 1.0f, 0.0f, -15.0f},
        {"a volume under the ducked level", -20.0f, -20.0f, 0.1f, -20.0f, -20.0f},
        {"no voice: matched to the mix's target", -10.0f, std::nullopt, 0.5f, -6.02f, -15.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MusicLevel level = music_level(c.music, c.voices, c.volume);
        const float reference = c.voices.value_or(-16.0f);
        const float alone = *c.music + 20.0f * std::log10(level.gain) - reference;
        EXPECT_NEAR(alone, c.alone_db, 0.01f);
        EXPECT_NEAR(alone + 20.0f * std::log10(level.under_voice), c.under_voice_db, 0.01f);
    }
    // Music of unknown loudness keeps its own level times the volume; no volume is silence.
    EXPECT_EQ(music_level(std::nullopt, -20.0f, 0.1f), (MusicLevel{0.1f, 1.0f}));
    for (const float silent : {0.0f, -1.0f, nan}) {
        EXPECT_EQ(music_level(-14.0f, -20.0f, silent), (MusicLevel{0.0f, 1.0f})) << silent;
    }
}

}  // namespace
}  // namespace tav
