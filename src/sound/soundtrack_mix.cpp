#include "sound/soundtrack_mix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <utility>

#include "base/saturate.h"
#include "platform/atomic_file.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "sound/loudness.h"
#include "sound/mix_cache.h"
#include "sound/mix_key.h"
#include "sound/sound_effects.h"
#include "sound/wav_file.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// How long the mix's ffmpeg may run beyond the soundtrack's own length. ffmpeg mixes about 30
// times faster than real time on one processor here (10 minutes of sound in 21 s), so only a stuck
// run comes near it.
constexpr std::chrono::minutes mix_time_over_length{2};

// When the file (links followed) was last written; none when it can't be read.
std::optional<timespec> written_at(const fs::path& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    return info.st_mtim;
}

bool is_before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Whether a cached mix is there and still holds its inputs: made after each clip and the music
// last changed. A clip recorded again, or music made again, under its old name leaves the key as
// it was, so only the times tell. One within the same tick of the file system's clock may be
// either side of it and counts as changed, as does one whose time can't be read.
bool is_current_mix(const fs::path& mix, const MixSources& sources) {
    const std::optional<timespec> made = written_at(mix);
    if (!made) return false;
    const auto older = [&](const std::string& input) {
        const std::optional<timespec> changed = written_at(input);
        return changed && is_before(*changed, *made);
    };
    return std::ranges::all_of(sources.clips,
                               [&](const VoiceClip& clip) { return older(clip.path); }) &&
           (!sources.music || older(*sources.music));
}

// The plan's mix when the cache keeps a current one, marked as just used.
std::optional<fs::path> kept_mix(const SoundtrackPlan& plan) {
    fs::path mix = mix_file_path(mix_hash(plan.key));
    if (!is_current_mix(mix, plan.sources)) return std::nullopt;
    touch_mix_file(mix);
    return mix;
}

// Only a regular file (links followed) goes to ffmpeg as an input: it would wait for ever on a
// FIFO without a writer, or read a device without end.
bool is_input_file(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

// Whether ffmpeg left something in the file: an empty one is no soundtrack.
bool has_content(const fs::path& path) {
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    return !error && size > 0;
}

// The effects track beside the mix, or none when it cannot be made (the mix goes on without).
std::optional<fs::path> write_effects_track(const SoundtrackPlan& plan, uint64_t hash) {
    const float length = plan.sources.length;
    if (effects_track_frames(length) * pcm_frame_bytes > wav_max_data_bytes) return std::nullopt;
    fs::path path = effects_file_path(hash);
    if (!write_pcm_wav(path, render_sound_effects(*plan.cues, length))) return std::nullopt;
    return path;
}

std::chrono::milliseconds mix_time_limit(float length) {
    return mix_time_over_length + std::chrono::seconds(saturate_cast<uint32_t>(length));
}

// Measures the music's level, then runs ffmpeg into a temporary file beside `target` and renames
// it into place when it succeeds. A run past the time limit has its process group killed.
bool run_mix(MixSources sources, const fs::path& target, std::chrono::milliseconds time_limit) {
    std::expected<PendingFile, int> pending = PendingFile::begin(target, 0600);
    if (!pending) return false;
    // The mix is dated from before ffmpeg reads its inputs, so that a clip recorded again while
    // it runs is newer than the mix (is_current_mix).
    const std::optional<timespec> started = written_at(pending->temp_path());
    if (!started) return false;
    if (sources.music) sources.music_level = measure_music_level(sources, time_limit);
    std::vector<std::string> args = mix_arguments(sources, pending->temp_path());
    args.insert(args.begin(), "ffmpeg");
    const std::expected<ProcessResult, std::string> run = run_process(
        {.args = std::move(args), .timeout = time_limit, .priority = ChildPriority::background});
    if (!run) return false;
    if (!run->output.empty()) write_all(STDERR_FILENO, run->output);
    if (run->exit_code != 0 || !has_content(pending->temp_path())) return false;
    const timespec dates[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT}, *started};
    if (utimensat(AT_FDCWD, pending->temp_path().c_str(), dates, 0) != 0) return false;
    // Only the folder's sync can fail after the rename, and then the mix is in place.
    [[maybe_unused]] const auto committed = pending->commit();
    return pending->committed();
}

}  // namespace

MusicLevel measure_music_level(const MixSources& sources, std::chrono::milliseconds time_limit) {
    std::vector<std::string> args = loudness_arguments(sources);
    args.insert(args.begin(), "ffmpeg");
    const std::expected<ProcessResult, std::string> run = run_process(
        {.args = std::move(args), .timeout = time_limit, .priority = ChildPriority::background});
    if (!run || run->exit_code != 0) return music_level({}, {}, sources.music_volume);
    return music_level(integrated_loudness(run->output, "music"),
                       integrated_loudness(run->output, "voices"), sources.music_volume);
}

std::vector<VoiceClip> voice_clips(std::span<const NarrationTiming> schedule,
                                   const Project& project) {
    std::vector<VoiceClip> clips;
    for (const NarrationTiming& entry : schedule) {
        if (entry.item >= project.elements.size()) continue;
        const std::optional<Narration>& narration = project.elements[entry.item].narration;
        if (!narration || !narration->audio || !is_input_file(*narration->audio)) continue;
        clips.push_back({entry.start, entry.secs, *narration->audio});
    }
    return clips;
}

std::optional<SoundtrackPlan> plan_soundtrack(const Project& project) {
    SoundtrackPlan plan;
    MixSources& sources = plan.sources;
    sources.length = compute_total_secs(project);
    if (project.music && is_input_file(*project.music)) sources.music = project.music;
    sources.music_volume = project.music_volume;
    sources.clips = voice_clips(narration_schedule(project.elements), project);
    sources.sfx_volume = project.sfx_volume;
    if (project.sfx && project.sfx_volume > 0.0f && !project.elements.empty()) {
        plan.cues = sound_cues(project);
    }
    if (!sources.music && sources.clips.empty() && !plan.cues) return std::nullopt;
    plan.key = mix_key(sources, plan.cues);
    return plan;
}

SoundtrackLookup look_up_soundtrack(const Project& project) {
    const std::optional<SoundtrackPlan> plan = plan_soundtrack(project);
    if (!plan) return {};
    if (std::optional<fs::path> mix = kept_mix(*plan))
        return {.state = SoundtrackState::mixed, .mix = std::move(*mix)};
    return {.state = SoundtrackState::unmixed, .mix = mix_file_path(mix_hash(plan->key))};
}

std::optional<fs::path> mix_soundtrack(const Project& project,
                                       std::optional<std::chrono::milliseconds> time_limit) {
    std::optional<SoundtrackPlan> plan = plan_soundtrack(project);
    if (!plan) return std::nullopt;
    // A folder that cannot be made shows as a mix that cannot be written.
    [[maybe_unused]] const auto folder = ensure_private_dir(mix_cache_dir());
    if (std::optional<fs::path> kept = kept_mix(*plan)) return kept;
    const uint64_t hash = mix_hash(plan->key);
    fs::path mix = mix_file_path(hash);
    if (plan->cues) plan->sources.effects = write_effects_track(*plan, hash);
    MixSources& sources = plan->sources;
    if (!sources.music && sources.clips.empty() && !sources.effects) return std::nullopt;
    if (!run_mix(sources, mix, time_limit.value_or(mix_time_limit(sources.length)))) {
        return std::nullopt;
    }
    evict_mix_cache(mix_cache_dir());
    return mix;
}

}  // namespace tav
