#include "ai/composer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

constexpr std::size_t rate = 44100;

// One channel of interleaved 16-bit stereo PCM.
std::vector<int16_t> pcm_channel(const std::string& pcm, int which) {
    std::vector<int16_t> samples(pcm.size() / 4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto low = static_cast<uint8_t>(pcm[4 * i + 2 * which]);
        const auto high = static_cast<uint8_t>(pcm[4 * i + 2 * which + 1]);
        samples[i] = static_cast<int16_t>(low | high << 8);
    }
    return samples;
}

int pcm_peak(const std::vector<int16_t>& samples) {
    int loudest = 0;
    for (const int16_t sample : samples)
        loudest = std::max(loudest, std::abs(int{sample}));
    return loudest;
}

// How strongly the frequency sounds in `secs` seconds from `start` (Goertzel's magnitude).
double tone_strength(const std::vector<int16_t>& samples, double start, double secs, double hz) {
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / rate);
    double previous = 0.0;
    double before = 0.0;
    const auto first = static_cast<std::size_t>(start * rate);
    const auto count = static_cast<std::size_t>(secs * rate);
    for (std::size_t i = first; i < first + count; ++i) {
        const double current = samples[i] + coefficient * previous - before;
        before = previous;
        previous = current;
    }
    return std::sqrt(previous * previous + before * before - coefficient * previous * before) /
           static_cast<double>(count);
}

TEST(Composer, TheLengthIsClampedAsFminAndFmaxDo) {
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float asked;
        float made;
    } cases[] = {{1.0f, 3.0f},          {12.6f, 12.6f},     {2000.0f, 900.0f}, {-5.0f, 3.0f},
                 {std::nanf(""), 3.0f}, {infinity, 900.0f}, {-infinity, 3.0f}};
    for (const auto& [asked, made] : cases) {
        SCOPED_TRACE(asked);
        EXPECT_EQ(composer_length(asked), made);
    }
    EXPECT_EQ(compose_music(music_mood("Upbeat"), 1.0f).size(), 132300u * 4);
}

TEST(Composer, MoodsAreMatchedExactlyAndOthersPlayUpbeat) {
    const struct {
        const char* model;
        const char* mood;
        std::optional<int> bpm;
    } cases[] = {
        {"composer", "Calm", 72},       {"composer", "calm", 112},
        {"composer", "Playful", 124},   {"composer", "Corporate", 104},
        {"composer", "Cinematic", 80},  {"composer", "Upbeat", 112},
        {"composer", "", 112},          {"Composer", "Calm", std::nullopt},
        {"yue2", "Calm", std::nullopt},
    };
    for (const auto& [model, mood, bpm] : cases) {
        SCOPED_TRACE(std::string(model) + " " + mood);
        EXPECT_EQ(composer_bpm(model, mood), bpm);
    }
    EXPECT_EQ(compose_music(music_mood("calm"), 3.0f), compose_music(music_moods[0], 3.0f));
    EXPECT_NE(compose_music(music_mood("Calm"), 3.0f), compose_music(music_moods[0], 3.0f));
}

// Every mood is normalised to 0.85 of full scale (27851 once cut toward zero) in its louder
// channel, and starts silent.
TEST(Composer, EveryMoodPeaksAtTheSameLevelAndStartsSilent) {
    for (const MusicMood& mood : music_moods) {
        SCOPED_TRACE(mood.name);
        const std::string pcm = compose_music(mood, 10.0f);
        const std::vector<int16_t> left = pcm_channel(pcm, 0);
        const std::vector<int16_t> right = pcm_channel(pcm, 1);
        EXPECT_EQ(std::max(pcm_peak(left), pcm_peak(right)), 27851);
        EXPECT_EQ(left[0], 0);
        EXPECT_EQ(right[0], 0);
    }
}

// The same music 10 s and 12 s long differs only by the fade of the shorter one's last two
// seconds (and each track's own gain): their ratio falls as a straight line to 0.
TEST(Composer, TheLastTwoSecondsFallLinearly) {
    const std::vector<int16_t> short_track = pcm_channel(compose_music(music_moods[0], 10.0f), 0);
    const std::vector<int16_t> long_track = pcm_channel(compose_music(music_moods[0], 12.0f), 0);
    double gains = 0.0;  // the ratio of the two gains, measured before the fade
    int measured = 0;
    for (std::size_t i = 2 * rate; i < 8 * rate; ++i) {
        if (std::abs(long_track[i]) < 8000) continue;
        gains += static_cast<double>(short_track[i]) / long_track[i];
        ++measured;
    }
    ASSERT_GT(measured, 100);
    gains /= measured;
    measured = 0;
    for (std::size_t i = 8 * rate; i < 10 * rate; ++i) {
        if (std::abs(long_track[i]) < 8000) continue;
        const double fade = static_cast<double>(short_track[i]) / long_track[i] / gains;
        const double secs = static_cast<double>(i) / rate;
        ASSERT_NEAR(fade, (10.0 - secs) / 2.0, 0.002) << secs;
        ++measured;
    }
    EXPECT_GT(measured, 100);
}

// Cinematic, in a minor key and without drums, has a 45 Hz boom at the start of every eighth
// beat (not every fourth); Calm has neither. Strengths are against full scale: the boom's is
// about 0.13, anything else at 45 Hz below 0.01.
TEST(Composer, CinematicBoomsEveryEighthBeatAndCalmNever) {
    const struct {
        const char* mood;
        int beat;
        bool boom;
    } cases[] = {{"Cinematic", 8, true},   {"Cinematic", 16, true}, {"Cinematic", 12, false},
                 {"Cinematic", 20, false}, {"Calm", 8, false},      {"Calm", 16, false}};
    for (const auto& [name, beat, boom] : cases) {
        SCOPED_TRACE(std::string(name) + " " + std::to_string(beat));
        const MusicMood& mood = music_mood(name);
        const std::vector<int16_t> left = pcm_channel(compose_music(mood, 20.0f), 0);
        const double at = beat * 60.0 / mood.bpm;
        const double level = tone_strength(left, at, 0.4, 45.0) / 32767.0;
        if (boom) {
            EXPECT_GT(level, 0.05);
        } else {
            EXPECT_LT(level, 0.02);
        }
    }
}

// In 32 bits, consecutive samples share a time from 256 s on; a 900 s track needs every one.
TEST(Composer, EverySampleHasATimeOfItsOwnAtTheEndOfTheLongestTrack) {
    for (std::size_t i = 899 * rate; i < 900 * rate; ++i) {
        ASSERT_LT(composer_time(i), composer_time(i + 1)) << i;
    }
}

}  // namespace
}  // namespace tav
