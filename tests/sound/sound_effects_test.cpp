#include "sound/sound_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

constexpr std::size_t rate = 44100;

// The left channel of the PCM; every right sample must equal its left one.
std::vector<int16_t> mono(const std::string& pcm) {
    EXPECT_EQ(pcm.size() % 4, 0u);
    std::vector<int16_t> samples(pcm.size() / 4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto byte = [&](std::size_t at) { return static_cast<uint8_t>(pcm[4 * i + at]); };
        samples[i] = static_cast<int16_t>(byte(0) | byte(1) << 8);
        EXPECT_EQ(byte(2), byte(0)) << i;
        EXPECT_EQ(byte(3), byte(1)) << i;
    }
    return samples;
}

std::vector<int16_t> render(const std::vector<TimedCue>& cues, float length) {
    return mono(render_sound_effects(cues, length));
}

// Index of the first and one past the last sample that is not 0; {0, 0} for silence.
std::pair<std::size_t, std::size_t> sounding(const std::vector<int16_t>& samples) {
    const auto first = std::ranges::find_if(samples, [](int16_t s) { return s != 0; });
    if (first == samples.end()) return {0, 0};
    const auto last =
        std::find_if(samples.rbegin(), samples.rend(), [](int16_t s) { return s != 0; });
    return {static_cast<std::size_t>(first - samples.begin()),
            static_cast<std::size_t>(samples.rend() - last)};
}

int peak(const std::vector<int16_t>& samples) {
    int most = 0;
    for (const int16_t s : samples)
        most = std::max(most, std::abs(static_cast<int>(s)));
    return most;
}

TEST(SoundEffects, TrackLength) {
    const struct {
        float length;
        std::size_t frames;
    } cases[] = {
        {0.2f, 22050},  // at least half a second
        {-3.0f, 22050}, {std::numeric_limits<float>::quiet_NaN(), 22050},
        {0.5f, 22050},  {9.0f, 396900},
        {3.0f, 132300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(effects_track_frames(c.length), c.frames);
        EXPECT_EQ(render_sound_effects({}, c.length), std::string(c.frames * 4, '\0'));
    }
}

// Each cue sounds from its start for its own length and nowhere else; empty cues add nothing.
TEST(SoundEffects, CuesSoundWhereTheyLie) {
    const struct {
        const char* name;
        TimedCue cue;
        std::size_t from;  // its first sample
        std::size_t to;    // one past its last
    } cases[] = {
        {"pop", {0.5f, Pop{}}, 22050, 22050 + 5292},
        {"pop before the start", {-1.0f, Pop{}}, 0, 5292},
        {"scribble", {1.0f, Scribble{0.5f, 0}}, 44100, 44100 + 22050},
        {"pencil", {0.0f, Scribble{0.25f, 1}}, 0, 11025},
        {"chalk", {0.25f, Scribble{0.5f, 2}}, 11025, 11025 + 22050},
        {"whoosh", {0.1f, Whoosh{0.55f, 0.4f}}, 4410, 4410 + 24255},
        // The last of four clicks over 1 s starts at most a fifth of the spacing late.
        {"clicks", {2.0f, Clicks{1.0f, 4}}, 88200, 88200 + 35280 + 529},
        {"scribble cut at the end", {2.9f, Scribble{0.6f, 0}}, 127890, 132300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [from, to] = sounding(render({c.cue}, 3.0f));
        // Every sound swells in and dies away: its first and last samples may round to 0.
        EXPECT_GE(from, c.from);
        EXPECT_LT(from, c.from + 2205);
        EXPECT_LE(to, c.to);
        EXPECT_GT(to, c.to - 4410);
    }
    const TimedCue silent[] = {
        {0.0f, Clicks{1.0f, 0}},
        {0.0f, Scribble{0.0f, 0}},
        {0.0f, Whoosh{0.0f, 1.0f}},
        {0.0f, Scribble{-1.0f, 2}},
        {3.0f, Pop{}},
        {10.0f, Scribble{1.0f, 0}},
    };
    for (const TimedCue& cue : silent) {
        EXPECT_EQ(sounding(render({cue}, 3.0f)), (std::pair<std::size_t, std::size_t>{0, 0}));
    }
}

// A cue that runs past the end is cut there: what is left of it is what a longer track holds.
TEST(SoundEffects, CutAtTheEnd) {
    const std::vector<TimedCue> cues = {{8.9f, Scribble{0.6f, 2}}};
    const std::vector<int16_t> cut = render(cues, 9.0f);
    const std::vector<int16_t> whole = render(cues, 20.0f);
    ASSERT_EQ(cut.size(), 9 * rate);
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), whole.begin()));
    EXPECT_NE(peak(std::vector<int16_t>(cut.end() - 100, cut.end())), 0);
}

// The noise is xorshift32 from 0x12345678 with u = x · 2^-32: the first click of a run lands
// |w0| × 0.2 of its spacing late, and its first sample is 0.6 × w1 × 0.22 (values worked out
// apart from this code).
TEST(SoundEffects, NoiseAndClicks) {
    const std::vector<int16_t> samples = render({{0.0f, Clicks{1.0f, 1}}}, 1.0f);
    EXPECT_EQ(sounding(samples).first, 523u);
    EXPECT_EQ(samples[523], -3603);
}

// A pop is a sine sweeping from 960 Hz down towards 260 Hz under a fast decay; this one is quiet
// enough to stay unscaled. Worked here in 64-bit floats.
TEST(SoundEffects, PopAgainstReference) {
    const std::vector<int16_t> samples = render({{0.0f, Pop{}}}, 1.0f);
    double phase = 0.0;
    for (std::size_t k = 0; k < 5292; ++k) {
        const double tau = static_cast<double>(k) / rate;
        phase += 2.0 * M_PI * (260.0 + 700.0 * std::exp(-40.0 * tau)) / rate;
        const double expected = std::sin(phase) * std::exp(-28.0 * tau) * 0.32 * 32767.0;
        ASSERT_NEAR(samples[k], expected, 2.0) << k;
    }
}

// A track louder than 0.95 is scaled down to that peak as a whole; a quieter one is not scaled.
TEST(SoundEffects, LoudTracksAreScaledDown) {
    const std::vector<int16_t> one = render({{0.0f, Pop{}}}, 1.0f);
    const std::vector<TimedCue> six(6, TimedCue{0.0f, Pop{}});
    const std::vector<int16_t> loud = render(six, 1.0f);
    EXPECT_LT(peak(one), 31128);
    EXPECT_EQ(peak(loud), 31128);  // 0.95 × 32767, truncated
    const double scale = 31128.0 / peak(one);
    for (std::size_t k = 0; k < one.size(); ++k) {
        ASSERT_NEAR(loud[k], one[k] * scale, 3.0) << k;
    }
}

TEST(SoundEffects, SameCuesSameBytes) {
    const std::vector<TimedCue> cues = {{0.5f, Whoosh{1.1f, 0.6f}},
                                        {0.2f, Scribble{1.2f, 2}},
                                        {1.0f, Clicks{0.8f, 9}},
                                        {0.3f, Pop{}}};
    EXPECT_EQ(render_sound_effects(cues, 3.0f), render_sound_effects(cues, 3.0f));
}

}  // namespace
}  // namespace tav
