/*
 * Checks how items' move, draw and pause times add up to a timeline, where voice clips fall on it,
 * and how draw starts are shifted onto music beats. Items play back to back, so a change to one
 * pause moves everything after it. Beat syncing uses this: it changes the pause before an item,
 * and the tests read the effect back through the step times. Most expected numbers derive from the
 * two-item project built by the helper near the top, so changing its times means working them out
 * again.
 */
#include "model/timing.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace tav {
namespace {

// The arguments stand in the order they play: the step spends move, then draw, then pause.
Element step(float move, float draw, float pause) {
    Element e;
    e.kind = Drawing{"cat"};
    e.move_secs = move;
    e.draw_secs = draw;
    e.pause_secs = pause;
    return e;
}

// An audio of nullopt stands for narration with no recorded clip. The offset shifts the clip's
// start from the moment the item's drawing begins, and may be negative.
Element narrated(float move, float draw, float pause, std::optional<std::string> audio, float secs,
                 float offset = 0.0f) {
    Element e = step(move, draw, pause);
    e.narration = Narration{"Words.", "model", "voice", std::move(audio), secs, offset};
    return e;
}

Project two_items() {
    Project p = new_project();
    p.elements = {step(1, 2.5f, 0.6f), step(1, 2, 0.6f)};
    return p;
}

TEST(StepTimes, FollowTheEarlierItems) {
    const Project p = two_items();
    const StepTimes first = step_times(p.elements, 0);
    EXPECT_FLOAT_EQ(first.step_start, 0.0f);
    EXPECT_FLOAT_EQ(first.draw_start, 1.0f);
    EXPECT_FLOAT_EQ(first.draw_end, 3.5f);
    EXPECT_FLOAT_EQ(first.step_end, 4.1f);
    const StepTimes second = step_times(p.elements, 1);
    // Compared exactly: a step has to begin at the very value where the one before it ends, with
    // no gap from rounding.
    EXPECT_EQ(second.step_start, first.step_end);
    EXPECT_FLOAT_EQ(second.draw_start, 5.1f);
    EXPECT_FLOAT_EQ(second.draw_end, 7.1f);
    EXPECT_FLOAT_EQ(second.step_end, 7.7f);
}

// The 1.5 s zoom-out counts only when it is switched on and there are items; the 2 s hold at the
// end counts even for an empty project.
TEST(TimelineSecs, StepsZoomOutAndHold) {
    Project p = two_items();
    EXPECT_FLOAT_EQ(timeline_secs(p), 11.2f);  // 4.1 + 3.6 + 1.5 + 2
    p.zoom_out_at_end = false;
    EXPECT_FLOAT_EQ(timeline_secs(p), 9.7f);
    p.elements.clear();
    p.zoom_out_at_end = true;
    EXPECT_FLOAT_EQ(timeline_secs(p), 2.0f);  // no zoom-out without items
}

TEST(NarrationSchedule, ClipsQueueWithoutOverlap) {
    // Reveals begin at 1 s and 2 s; clips of 3 s each.
    const std::vector<Element> items{narrated(1, 0.5f, 0, "a.wav", 3),
                                     narrated(0.5f, 1, 0.5f, "b.wav", 3)};
    const auto clips = narration_schedule(items);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0], (NarrationTiming{0, 1.0f, 3.0f}));
    EXPECT_EQ(clips[1].item, 1u);
    // The second reveal is at 2 s, but the first voice runs until 1 + 3 = 4 s, so the second clip
    // waits for it and for a 0.25 s gap.
    EXPECT_FLOAT_EQ(clips[1].start, 4.25f);

    // The animation of these two ends at 3.5 + 1.5 + 0 hold = 5 s; the voice at 8.05 s.
    Project p = new_project();
    p.elements = items;
    p.end_hold_secs = 0.0f;
    EXPECT_FLOAT_EQ(timeline_secs(p), 5.0f);
    // The last clip ends at 4.25 + 3 = 7.25 s and 0.8 s more is kept after it. The total is the
    // later of this and the animation's end, which is why a 10 s hold below gives 5 + 10 = 15 s.
    EXPECT_FLOAT_EQ(compute_total_secs(p), 8.05f);
    p.end_hold_secs = 10.0f;  // the animation ends later than the voice
    EXPECT_FLOAT_EQ(compute_total_secs(p), 15.0f);
}

TEST(NarrationSchedule, SkipsItemsWithoutAClipAndNeverStartsBeforeZero) {
    const std::vector<Element> items{
        narrated(1, 1, 1, std::nullopt, 3),  // no clip recorded
        narrated(1, 1, 1, "b.wav", 0),       // empty clip
        step(1, 1, 1),                       // no narration, still counts in the timing
        narrated(0.5f, 1, 1, "d.wav", 2, -20),
        narrated(1, 1, 1, "e.wav", 1, 0.5f),
    };
    const auto clips = narration_schedule(items);
    ASSERT_EQ(clips.size(), 2u);
    // The timing's first member is the index in the full item list, not among the clips, so
    // skipped items leave gaps in the numbering.
    EXPECT_EQ(clips[0], (NarrationTiming{3, 0.0f, 2.0f}));  // 9.5 - 20 raised to 0
    EXPECT_EQ(clips[1].item, 4u);
    EXPECT_FLOAT_EQ(clips[1].start, 13.0f);  // 9.5 + 2.5 + 0.5 + offset 0.5
    EXPECT_TRUE(narration_schedule({}).empty());
}

// Moving a draw start 0.1 s earlier takes 0.1 s from the pause of the item before it, 0.6 to 0.5.
// The item's own times stay, and the return value counts the shifts made.
TEST(SyncToBeat, MovesDrawStartsOntoNearBeats) {
    Project p = two_items();
    p.music = "music.mp3";
    p.music_bpm = 120.0f;  // beat 0.5 s: the draw start 5.1 moves to 5.0
    EXPECT_EQ(sync_to_beat(p), 1u);
    EXPECT_FLOAT_EQ(p.elements[0].pause_secs, 0.5f);
    EXPECT_FLOAT_EQ(p.elements[1].pause_secs, 0.6f);
    EXPECT_FLOAT_EQ(step_times(p.elements, 1).draw_start, 5.0f);
    const Project once = p;
    EXPECT_EQ(sync_to_beat(p), 0u);  // already on the beat: nothing moves
    EXPECT_EQ(p, once);
}

// These times are sums of binary fractions, so floats hold 5.125 exactly and the tie is real. The
// pause can therefore be compared without a tolerance.
TEST(SyncToBeat, AHalfwayTimeGoesToTheLaterBeat) {
    // Beat 0.25 s: the draw start 5.125 lies halfway between 5.0 and 5.25 and moves 0.125 later.
    Project p = two_items();
    p.elements[0].pause_secs = 0.625f;
    p.music = "music.mp3";
    p.music_bpm = 240.0f;
    EXPECT_EQ(sync_to_beat(p), 1u);
    EXPECT_EQ(p.elements[0].pause_secs, 0.75f);
}

// The count and the second pause are checked instead of the whole project, since a NaN pause does
// not equal itself.
TEST(SyncToBeat, HugeOrInfiniteTimesMoveNothing) {
    const float infinity = std::numeric_limits<float>::infinity();
    for (const float pause : {1e30f, infinity, std::nanf("")}) {
        SCOPED_TRACE(pause);
        Project p = two_items();
        p.elements[0].pause_secs = pause;
        p.music = "music.mp3";
        p.music_bpm = 120.0f;
        EXPECT_EQ(sync_to_beat(p), 0u);
        EXPECT_FLOAT_EQ(p.elements[1].pause_secs, 0.6f);
    }
}

// The second draw starts at 4.1 + second_move, so that field alone sets the shift. From 5.3 the
// nearest beat is 0.2 away, too far; 5.005 is only 0.005 off, too little. A shift back is also
// refused if it would cut the pause to 0.1, while one that leaves 0.2 is made.
TEST(SyncToBeat, ShiftsOutsideTheWindowOrBelowTheShortestPauseStay) {
    struct Case {
        const char* name;
        float first_pause;
        float second_move;
        float expected_pause;
    };
    const Case cases[] = {
        {"shift +0.2", 0.6f, 1.2f, 0.6f},      // draw start 5.3
        {"shift -0.005", 0.6f, 0.905f, 0.6f},  // draw start 5.005
        {"shift -0.1 to 0.1", 0.2f, 1.0f, 0.2f},
        {"shift +0.1 taken", 0.6f, 0.8f, 0.7f},  // draw start 4.9
        {"shift -0.1 to 0.2", 0.3f, 1.0f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = new_project();
        p.elements = {step(1, 2.5f, c.first_pause), step(c.second_move, 2, 0.6f)};
        p.elements[0].pause_secs = c.first_pause;
        // Keep the first step ending at 4.1 whatever its pause.
        p.elements[0].draw_secs = 4.1f - 1.0f - c.first_pause;
        p.music = "music.mp3";
        p.music_bpm = 120.0f;
        EXPECT_EQ(sync_to_beat(p), c.expected_pause == c.first_pause ? 0u : 1u);
        EXPECT_NEAR(p.elements[0].pause_secs, c.expected_pause, 1e-5f);
    }
}

TEST(SyncToBeat, LaterShiftsCountFromMovedTimes) {
    Project p = new_project();
    // Draw starts 5.1 and (unmoved) 9.3; once the first moves to 5.0 the second is 9.2, whose
    // nearest beat 9.0 is 0.2 away and stays.
    p.elements = {step(1, 2.5f, 0.6f), step(1, 2, 0.6f), step(1.6f, 1, 1)};
    p.music = "m.mp3";
    p.music_bpm = 120.0f;
    EXPECT_EQ(sync_to_beat(p), 1u);
    EXPECT_FLOAT_EQ(p.elements[0].pause_secs, 0.5f);
    EXPECT_FLOAT_EQ(p.elements[1].pause_secs, 0.6f);
    // The 0.1 s taken from the first pause carries through to the third item: 5.0 + 2 + 0.6 + 1.6
    // = 9.2.
    EXPECT_NEAR(step_times(p.elements, 2).draw_start, 9.2f, 1e-5f);
}

// Each row breaks one condition and keeps the others. A single item has no earlier pause that
// could take up a shift.
TEST(SyncToBeat, DoesNothingWithoutItsConditions) {
    struct Case {
        const char* name;
        std::optional<std::string> music;
        std::optional<float> bpm;
        bool beat_sync;
        std::size_t items;
    };
    const Case cases[] = {
        {"no music", std::nullopt, 120.0f, true, 2}, {"no tempo", "m.mp3", std::nullopt, true, 2},
        {"tempo 0", "m.mp3", 0.0f, true, 2},         {"negative tempo", "m.mp3", -120.0f, true, 2},
        {"sync off", "m.mp3", 120.0f, false, 2},     {"single item", "m.mp3", 120.0f, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = two_items();
        p.elements.resize(c.items);
        p.music = c.music;
        p.music_bpm = c.bpm;
        p.beat_sync = c.beat_sync;
        const Project before = p;
        EXPECT_EQ(sync_to_beat(p), 0u);
        EXPECT_EQ(p, before);
    }
}

TEST(SetMusic, StoresAndSyncs) {
    Project p = two_items();
    set_music(p, "song.mp3", 120.0f);
    EXPECT_EQ(p.music, "song.mp3");
    EXPECT_EQ(p.music_bpm, 120.0f);
    EXPECT_FLOAT_EQ(p.elements[0].pause_secs, 0.5f);
    // Taking the music away clears both fields but does not restore the pauses that syncing
    // changed.
    set_music(p, std::nullopt, std::nullopt);
    EXPECT_FALSE(p.music || p.music_bpm);
    EXPECT_FLOAT_EQ(p.elements[0].pause_secs, 0.5f);  // earlier shifts stay
}

TEST(BeatSyncedCopy, LeavesTheProjectAlone) {
    Project p = two_items();
    p.music = "m.mp3";
    p.music_bpm = 120.0f;
    const Project before = p;
    const Project synced = beat_synced_copy(p);
    EXPECT_EQ(p, before);
    EXPECT_FLOAT_EQ(synced.elements[0].pause_secs, 0.5f);
}

}  // namespace
}  // namespace tav
