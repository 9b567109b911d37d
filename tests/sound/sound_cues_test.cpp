/*
 * Checks which sounds a project gets and when, by building small projects from short step
 * descriptions and comparing the whole list of timed cues. Items play one after another: each
 * takes its move, its reveal and its pause, and the next starts where it ends. Within an item,
 * cues come in the order camera move, reveal, emphasis, exit. kind_of and project_of turn a Step
 * into an element, so a case names only what differs from a plain drawn item.
 */
#include "sound/sound_cues.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

// What an item shows: a drawing, or one of the texts and the picture below.
enum class Shows { drawing, hi_there, three_words, blank, picture };

Kind kind_of(Shows shows) {
    switch (shows) {
        case Shows::hi_there:
            // Seven characters apart from the space, so typing it gives 7 clicks.
            return Text{"Hi there", 40.0f, "Clean"};
        case Shows::three_words:
            // The double space and the tab each separate words only once, so there are 3 words,
            // not 4.
            return Text{"one  two\tthree", 40.0f, "Clean"};
        case Shows::blank:
            // A space, a no-break space and a line end leave nothing to type, yet the cue still
            // has 1 click.
            return Text{" \u00a0\n", 40.0f, "Clean"};
        case Shows::picture:
            return Image{"a.png", 100.0f, 100.0f};
        case Shows::drawing:
            break;
    }
    return Drawing{"lightbulb"};
}

// The defaults describe a drawing revealed in 1 s with no move, pause, emphasis or exit. Cases use
// designated initializers, which must follow the order of these fields, so moving a field breaks
// them.
struct Step {
    Shows shows = Shows::drawing;
    Reveal reveal = Reveal::Draw;
    float move = 0.0f;
    float draw = 1.0f;
    float pause = 0.0f;
    Emphasis emphasis = Emphasis::None;
    Exit exit = Exit::Stay;
};

Project project_of(const std::vector<Step>& steps, Pen pen = Pen::Marker,
                   CameraStyle camera = CameraStyle::Swoop) {
    Project project;
    project.hand = pen;
    project.camera_style = camera;
    for (const Step& s : steps) {
        Element item;
        item.kind = kind_of(s.shows);
        item.reveal = s.reveal;
        item.move_secs = s.move;
        item.draw_secs = s.draw;
        item.pause_secs = s.pause;
        item.emphasis = s.emphasis;
        item.exit = s.exit;
        project.elements.push_back(item);
    }
    return project;
}

using Cues = std::vector<TimedCue>;

TEST(SoundCues, PenTones) {
    // The tone is the second value of Scribble. Only pencil and chalk differ from 0 here, so a
    // project with no pen still has a valid tone.
    EXPECT_EQ(pen_tone(Pen::Marker), 0);
    EXPECT_EQ(pen_tone(Pen::Pencil), 1);
    EXPECT_EQ(pen_tone(Pen::Chalk), 2);
    EXPECT_EQ(pen_tone(Pen::BrushPen), 0);
    EXPECT_EQ(pen_tone(Pen::None), 0);
}

// The reveal's cue, for a first item that starts at 0.
TEST(SoundCues, RevealCues) {
    // A scribble starts 8% into the reveal and lasts 84% of it: 2 s gives 0.16 and 1.68, while 0.3
    // s gives none. A whoosh lasts as long as the reveal, held to 0.3 to 0.8 s, and a pop comes at
    // 15%, so at 0.3 s of 2 s. Items without text still click: 10 times for a typed drawing, 4 for
    // the words of a picture.
    const struct {
        const char* name;
        Step step;
        Pen pen;
        Cues cues;
    } cases[] = {
        {"drawn in 1 s", {}, Pen::Marker, {{0.08f, Scribble{0.84f, 0}}}},
        {"drawn in 0.3 s", {.draw = 0.3f}, Pen::Marker, {}},
        {"drawn in pencil", {.draw = 2.0f}, Pen::Pencil, {{0.16f, Scribble{1.68f, 1}}}},
        {"wiped in chalk", {.reveal = Reveal::Wipe}, Pen::Chalk, {{0.08f, Scribble{0.84f, 2}}}},
        {"in stages after a move",
         {.reveal = Reveal::Stages, .move = 0.5f},
         Pen::Marker,
         {{0.5f + 0.08f, Scribble{0.84f, 0}}}},
        {"typed text",
         {.shows = Shows::hi_there, .reveal = Reveal::Typewriter},
         Pen::Marker,
         {{0.0f, Clicks{1.0f, 7}}}},
        {"typed blank text",
         {.shows = Shows::blank, .reveal = Reveal::Typewriter},
         Pen::Marker,
         {{0.0f, Clicks{1.0f, 1}}}},
        {"typed drawing", {.reveal = Reveal::Typewriter}, Pen::Marker, {{0.0f, Clicks{1.0f, 10}}}},
        {"words",
         {.shows = Shows::three_words, .reveal = Reveal::WordByWord},
         Pen::Marker,
         {{0.0f, Clicks{1.0f, 3}}}},
        {"cascaded blank",
         {.shows = Shows::blank, .reveal = Reveal::Cascade},
         Pen::Marker,
         {{0.0f, Clicks{1.0f, 1}}}},
        {"words of a picture",
         {.shows = Shows::picture, .reveal = Reveal::WordByWord},
         Pen::Marker,
         {{0.0f, Clicks{1.0f, 4}}}},
        {"from the left, long",
         {.reveal = Reveal::FromLeft, .draw = 2.0f},
         Pen::Marker,
         {{0.0f, Whoosh{0.8f, 0.45f}}}},
        {"from the left, short",
         {.reveal = Reveal::FromLeft, .draw = 0.1f},
         Pen::Marker,
         {{0.0f, Whoosh{0.3f, 0.45f}}}},
        {"carried",
         {.reveal = Reveal::Carry, .draw = 0.5f},
         Pen::Marker,
         {{0.0f, Whoosh{0.5f, 0.45f}}}},
        {"popped", {.reveal = Reveal::Pop, .draw = 2.0f}, Pen::Marker, {{0.3f, Pop{}}}},
        {"zoomed", {.reveal = Reveal::ZoomIn}, Pen::Marker, {{0.15f, Pop{}}}},
        {"spun", {.reveal = Reveal::Spin}, Pen::Marker, {{0.15f, Pop{}}}},
        {"faded", {.reveal = Reveal::Fade}, Pen::Marker, {}},
        {"instant", {.reveal = Reveal::Instant}, Pen::Marker, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sound_cues(project_of({c.step}, c.pen)), c.cues);
    }
}

// Camera whooshes start the second and later items when the move is long enough and the camera
// travels; emphasis scribbles and exit whooshes follow the reveal.
TEST(SoundCues, ItemOrderAndTiming) {
    // Takes 0.5 + 1.0 + 0.5 = 2 s, so the second item starts at 2.0. It fades in silently, and its
    // own move gives no whoosh because it is the first item, so the cues in these cases come from
    // the second.
    const Step first{.reveal = Reveal::Fade, .move = 0.5f, .draw = 1.0f, .pause = 0.5f};
    // A move of 0.35 s is just long enough for a whoosh, which lasts as long as the move but at
    // most 1.1 s. In the last case the item starts at 2 s, its reveal at 3 s, its emphasis at 4 s
    // when the reveal is done, and its exit at 5 s after the pause. Pulse adds no scribble and
    // FadeOut no whoosh.
    const struct {
        const char* name;
        std::vector<Step> steps;
        CameraStyle camera;
        Cues cues;
    } cases[] = {
        {"move of 0.35 s",
         {first, {.reveal = Reveal::Fade, .move = 0.35f}},
         CameraStyle::Swoop,
         {{2.0f, Whoosh{0.35f, 0.6f}}}},
        {"move of 2 s",
         {first, {.reveal = Reveal::Fade, .move = 2.0f}},
         CameraStyle::Smooth,
         {{2.0f, Whoosh{1.1f, 0.6f}}}},
        {"move of 0.34 s",
         {first, {.reveal = Reveal::Fade, .move = 0.34f}},
         CameraStyle::Swoop,
         {}},
        {"cut", {first, {.reveal = Reveal::Fade, .move = 1.0f}}, CameraStyle::Cut, {}},
        {"circled and slid out",
         {{.reveal = Reveal::Fade,
           .pause = 0.5f,
           .emphasis = Emphasis::Circle,
           .exit = Exit::SlideOut}},
         CameraStyle::Swoop,
         {{1.0f, Scribble{0.6f, 0}}, {1.5f, Whoosh{0.55f, 0.4f}}}},
        {"underlined and faded out",
         {{.reveal = Reveal::Fade,
           .pause = 0.5f,
           .emphasis = Emphasis::Underline,
           .exit = Exit::FadeOut}},
         CameraStyle::Swoop,
         {{1.0f, Scribble{0.6f, 0}}}},
        {"pulsed and erased",
         {{.reveal = Reveal::Fade, .emphasis = Emphasis::Pulse, .exit = Exit::Erase}},
         CameraStyle::Swoop,
         {{1.0f, Whoosh{0.55f, 0.4f}}}},
        {"every cue of an item, in item order",
         {first,
          {.reveal = Reveal::Draw,
           .move = 1.0f,
           .draw = 1.0f,
           .pause = 1.0f,
           .emphasis = Emphasis::Underline,
           .exit = Exit::ShrinkOut}},
         CameraStyle::Swoop,
         {{2.0f, Whoosh{1.0f, 0.6f}},
          {3.0f + 0.08f, Scribble{0.84f, 0}},
          {4.0f, Scribble{0.6f, 0}},
          {5.0f, Whoosh{0.55f, 0.4f}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole list is compared, so a missing, extra or misplaced cue fails the case. The
        // marker is used throughout, which is why the scribbles here have tone 0.
        EXPECT_EQ(sound_cues(project_of(c.steps, Pen::Marker, c.camera)), c.cues);
    }
}

}  // namespace
}  // namespace tav
