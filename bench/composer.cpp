// Makes 120 s of music in each of the composer's moods through make_music_track (the WAV file
// included) and, in the same run, has ffmpeg alone make 120 s of a six-sine stereo chord. The last
// line is the median mood's time over ffmpeg's.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/core.h>

#include "ai/composer.h"
#include "ai/music_maker.h"
#include "bench_run.h"

namespace composer_bench {
namespace {

using namespace tav;
using bench::Clock;
using bench::seconds_since;
namespace fs = std::filesystem;

constexpr float track_secs = 120.0f;

constexpr const char* chord =
    "0.2*sin(2*PI*130.81*t)+0.2*sin(2*PI*164.81*t)+0.2*sin(2*PI*196*t)+"
    "0.1*sin(2*PI*261.63*t)+0.1*sin(2*PI*329.63*t)+0.1*sin(2*PI*392*t)";

}  // namespace

int main(int, char**) {
    const std::optional<fs::path> folder = bench::make_bench_folder();
    if (!folder) return 1;
    const fs::path dir = *folder;

    std::vector<double> mood_secs;
    for (const MusicMood& mood : music_moods) {
        const Clock::time_point start = Clock::now();
        const auto track = make_music_track("composer", mood.name, "", track_secs,
                                            dir / fmt::format("{}.wav", mood.name));
        const double secs = seconds_since(start);
        if (!track) {
            fmt::print(stderr, "The composer failed: {}\n", track.error());
            return 1;
        }
        fmt::print("{}: {:.3f} s\n", mood.name, secs);
        mood_secs.push_back(secs);
    }
    const std::optional<double> ffmpeg_secs =
        bench::time_ffmpeg_alone({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                  fmt::format("aevalsrc={0}|{0}:s=44100:d={1}", chord, track_secs),
                                  "-f", "s16le", "-y", "/dev/null"});
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    if (!ffmpeg_secs) return 1;

    std::ranges::sort(mood_secs);
    const double median = mood_secs[mood_secs.size() / 2];
    fmt::print("ffmpeg alone, the same length of a six-sine chord: {:.3f} s\n", *ffmpeg_secs);
    fmt::print("composer: {:.3f} (goal: at most 0.5)\n", median / *ffmpeg_secs);
    return 0;
}

}  // namespace composer_bench
