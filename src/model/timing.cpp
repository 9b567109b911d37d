/*
 * Adds up the items' durations into a timeline, lays the voice clips along it and adjusts pauses
 * so that reveals meet the music's beat. Steps are chained: the end of one is the start of the
 * next, so a changed duration moves everything after it. sync_to_beat rewrites pauses in the
 * project it is given, so times worked out before it no longer hold.
 */
#include "model/timing.h"

#include <cmath>
#include <utility>

namespace tav {
namespace {

constexpr float beat_shift_min = 0.01f;
constexpr float beat_shift_max = 0.15f;
constexpr float beat_pause_min = 0.15f;

}  // namespace

StepTimes step_times_from(float step_start, const Element& element) {
    StepTimes t;
    t.step_start = step_start;
    t.draw_start = t.step_start + element.move_secs;
    t.draw_end = t.draw_start + element.draw_secs;
    t.step_end = t.draw_end + element.pause_secs;
    return t;
}

// Sums every earlier step on each call; a loop over all items does better to carry step_end along,
// as narration_schedule does.
StepTimes step_times(const std::vector<Element>& elements, std::size_t index) {
    float start = 0.0f;
    for (std::size_t i = 0; i < index; ++i)
        start = step_times_from(start, elements[i]).step_end;
    return step_times_from(start, elements[index]);
}

float timeline_secs(const Project& project) {
    float total = 0.0f;
    for (const Element& e : project.elements)
        total = step_times_from(total, e).step_end;
    // Without items there is no closing zoom, but the end hold still counts.
    if (!project.elements.empty() && project.zoom_out_at_end) total += closing_zoom_secs;
    return total + project.end_hold_secs;
}

std::vector<NarrationTiming> narration_schedule(const std::vector<Element>& elements) {
    std::vector<NarrationTiming> clips;
    float free_from = 0.0f;
    float step_start = 0.0f;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Element& e = elements[i];
        const StepTimes t = step_times_from(step_start, e);
        // Advanced before the check below, because items without a clip take up time too.
        step_start = t.step_end;
        // Written as a negated comparison so that a NaN length is skipped as well.
        if (!e.narration || !e.narration->audio || !(e.narration->secs > 0.0f)) continue;
        const float wanted = std::fmax(t.draw_start + e.narration->offset, 0.0f);
        // A late clip pushes back the next clip, not the item's step. One that starts at 1 s and
        // lasts 3 s frees the voice at 4.25 s, so a clip wanted at 3 s waits until then.
        const float start = std::fmax(wanted, free_from);
        clips.push_back({i, start, e.narration->secs});
        free_from = start + e.narration->secs + clip_gap_secs;
    }
    return clips;
}

float compute_total_secs(const Project& project) {
    const auto clips = narration_schedule(project.elements);
    // Clips never overlap, so the last one also ends last.
    const float clip_end =
        clips.empty() ? 0.0f : clips.back().start + clips.back().secs + after_last_clip_secs;
    return std::fmax(clip_end, timeline_secs(project));
}

std::size_t sync_to_beat(Project& project) {
    auto& items = project.elements;
    if (!project.music_bpm || !(*project.music_bpm > 0.0f) || !project.beat_sync ||
        !project.music || items.size() < 2) {
        return 0;
    }
    std::size_t moved = 0;
    const float beat = 60.0f / *project.music_bpm;
    float t = step_times_from(0.0f, items[0]).step_end;
    for (std::size_t k = 1; k < items.size(); ++k) {
        t = t + items[k].move_secs;
        // At 120 beats a minute a beat lasts 0.5 s: a reveal at 2.4 s is nearest to beat 5 at 2.5
        // s, so the pause before it grows by 0.1 s.
        const float shift = std::round(t / beat) * beat - t;
        const float moved_pause = items[k - 1].pause_secs + shift;
        if (std::fabs(shift) > beat_shift_min && std::fabs(shift) <= beat_shift_max &&
            moved_pause >= beat_pause_min) {
            items[k - 1].pause_secs = moved_pause;
            // Later items are measured from the shifted time, since the longer or shorter pause
            // moves them as well.
            t = t + shift;
            ++moved;
        }
        t = t + items[k].draw_secs + items[k].pause_secs;
    }
    return moved;
}

void set_music(Project& project, std::optional<std::string> music, std::optional<float> bpm) {
    project.music = std::move(music);
    project.music_bpm = bpm;
    // Comes last because it reads the music and tempo just stored.
    sync_to_beat(project);
}

Project beat_synced_copy(const Project& project) {
    Project copy = project;
    sync_to_beat(copy);
    return copy;
}

}  // namespace tav
