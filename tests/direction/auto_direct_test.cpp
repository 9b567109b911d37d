/*
 * Runs apply_direction on small projects and checks both things it does: it rewrites the project
 * in place and returns a list of texts saying what it set. Small helpers build the projects, and
 * tests of the texts compare the whole list, so order and missing lines count. Timings are worked
 * out by hand from reading speed, limits and beats. The last two tests pass the directed project
 * on to review_project and narration_schedule, to check that the result holds up there as well.
 */
#include "direction/auto_direct.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "direction/production_review.h"
#include "direction/template_table.h"
#include "direction/video_templates.h"
#include "model/shape_word.h"
#include "model/timing.h"
#include "tests/model/fake_measure.h"

namespace tav {
namespace {

// The lists compared below contain camera_text and look_text in each case, even for an empty
// project. The ending depends on the shape: wide_ending for Wide, phone_ending for Tall and
// Square.
const std::string camera_text = "Camera: cinematic swoop moves with a slow push-in on every shot.";
const std::string look_text = "Look: hand shadow, board texture and a soft vignette.";
const std::string wide_ending = "Ending: zoom out to the whole board and hold 2.5 s.";
const std::string phone_ending = "Ending: hold the last shot 2.5 s.";

// The count is the number of all elements, not just texts: three pictures give "Paced 3 items" and
// an empty project gives 0.
std::string paced(std::size_t items) {
    return "Paced " + std::to_string(items) +
           " items for reading (about 3.5 words per second) with varied entrances; fast 0.3 s "
           "hook.";
}

// Fields other than the kind keep the defaults of Element, so a test that depends on a timing sets
// it itself.
Element item_of(Kind kind) {
    Element e;
    e.kind = std::move(kind);
    return e;
}

// The default size of 40 is an ordinary line. At 70 a text is treated as a title, with a
// typewriter entrance and an underline, wherever it stands.
Element text_item(std::string text, float size = 40.0f) {
    return item_of(Text{std::move(text), size, "Clean"});
}

// Works on a copy and returns it, so a caller has to assign the result. The clip counts as
// recorded and lasts two seconds with no offset.
Element voiced(Element e, float pause) {
    e.pause_secs = pause;
    e.narration = Narration{"Words.", "model", "voice", "clip.wav", 2.0f, 0.0f};
    return e;
}

// Starts from new_project, so settings a test doesn't touch have that function's defaults. The
// default shape, Wide, also keeps the phone opening out of the way.
Project project_of(std::vector<Element> items, Shape shape = Shape::Wide) {
    Project p = new_project();
    p.shape = shape;
    p.elements = std::move(items);
    return p;
}

std::vector<Reveal> reveals(const Project& p) {
    std::vector<Reveal> out;
    for (const Element& e : p.elements)
        out.push_back(e.reveal);
    return out;
}

// Only Calm is replaced, by Bouncy when bold and by Lively otherwise. Lively stays Lively even in
// a bold run, and then no motion text is given.
TEST(ApplyDirection, EmptyProjectGetsTheSceneTextsAndAHeldEnding) {
    struct Case {
        Shape shape;
        Motion motion;
        bool bold;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {Shape::Wide,
         Motion::Calm,
         false,
         {"Motion set to lively.", camera_text, look_text, paced(0), wide_ending}},
        {Shape::Tall,
         Motion::Calm,
         true,
         {"Motion set to bouncy.", camera_text, look_text, paced(0), phone_ending}},
        {Shape::Square, Motion::Lively, true, {camera_text, look_text, paced(0), phone_ending}},
        {Shape::Wide, Motion::Bouncy, false, {camera_text, look_text, paced(0), wide_ending}},
    };
    for (const Case& c : cases) {
        Project p = project_of({}, c.shape);
        p.motion = c.motion;
        // These start at values the pass has to change, so the checks below can't succeed on
        // defaults alone.
        p.zoom_out_at_end = false;
        p.end_hold_secs = 1.0f;
        p.camera_style = CameraStyle::Cut;
        p.camera_drift = false;
        p.punch_in = false;
        EXPECT_EQ(apply_direction(p, c.bold), c.texts);
        EXPECT_EQ(p.motion,
                  c.motion == Motion::Calm ? (c.bold ? Motion::Bouncy : Motion::Lively) : c.motion);
        // The end hold is a minimum: 1.0 rises to 2.5, while the 3.0 at the end of this test
        // stays.
        EXPECT_EQ(p.end_hold_secs, 2.5f);
        EXPECT_EQ(p.zoom_out_at_end, c.shape == Shape::Wide);  // phones keep theirs
        EXPECT_EQ(p.camera_style, CameraStyle::Swoop);
        EXPECT_TRUE(p.camera_drift && p.punch_in && p.vignette && p.hand_shadow);
    }
    Project long_hold = project_of({});
    long_hold.end_hold_secs = 3.0f;
    apply_direction(long_hold, false);
    EXPECT_EQ(long_hold.end_hold_secs, 3.0f);
}

// A dark board gets chalk texture and a light one paper. A missing pen becomes Chalk on dark and
// Marker on light; a Marker on a dark board also turns to Chalk, while a BrushPen there or a
// Pencil on a light board is kept.
TEST(ApplyDirection, LookFollowsTheBoard) {
    struct Case {
        Rgb board;
        Pen pen;
        Texture texture;
        Pen expected_pen;
    };
    const Case cases[] = {
        {{0, 0, 0}, Pen::None, Texture::Chalk, Pen::Chalk},
        {{0, 0, 0}, Pen::Marker, Texture::Chalk, Pen::Chalk},
        {{0, 0, 0}, Pen::BrushPen, Texture::Chalk, Pen::BrushPen},
        {{255, 255, 255}, Pen::Pencil, Texture::Paper, Pen::Pencil},
        {{255, 255, 255}, Pen::None, Texture::Paper, Pen::Marker},
        {{128, 128, 128}, Pen::None, Texture::Chalk, Pen::Chalk},  // luminance 128 is dark
        {{129, 128, 128}, Pen::None, Texture::Paper, Pen::Marker},
    };
    for (const Case& c : cases) {
        Project p = project_of({});
        p.background = c.board;
        p.hand = c.pen;
        // Clean is never the expected texture, so a pass that left the texture alone would fail.
        p.texture = Texture::Clean;
        p.vignette = false;
        p.hand_shadow = false;
        apply_direction(p, false);
        // int{} makes the color channel print as a number.
        EXPECT_EQ(p.texture, c.texture) << int{c.board.r};
        EXPECT_EQ(p.hand, c.expected_pen) << int{c.board.r};
        EXPECT_TRUE(p.vignette && p.hand_shadow);
    }
}

TEST(ApplyDirection, VoiceFlowsAndLowersLoudMusicOnlyWhenVoiced) {
    struct Case {
        const char* name;
        bool voiced;
        std::optional<std::string> music;
        float volume;
        float expected_volume;
        std::vector<std::string> voice_texts;
    };
    // The count covers only pauses that were cut. Of the two voiced items, the 2.0 s pause drops
    // to 0.6 and counts, while 0.8 s stays as it is.
    const std::string removed_one =
        "Voice flows over the pictures (removed 1 waiting pause(s)); captions on.";
    const Case cases[] = {
        {"loud music lowered",
         true,
         "song.mp3",
         0.6f,
         0.4f,
         {removed_one, "Music lowered under the voice."}},
        {"0.5 kept", true, "song.mp3", 0.5f, 0.5f, {removed_one}},
        {"no music file", true, std::nullopt, 0.9f, 0.9f, {removed_one}},
        {"no voice", false, "song.mp3", 0.9f, 0.9f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pictures keep their pauses through pacing: 2.0 and 0.8 show what voicing changes.
        Element long_pause = item_of(Image{"a.png", 10, 10});
        Element short_pause = item_of(Image{"b.png", 10, 10});
        long_pause.pause_secs = 2.0f;
        short_pause.pause_secs = 0.8f;
        if (c.voiced) {
            long_pause = voiced(long_pause, 2.0f);
            short_pause = voiced(short_pause, 0.8f);
        }
        Project p = project_of({long_pause, short_pause, item_of(Image{"c.png", 10, 10})});
        p.elements[2].pause_secs = 5.0f;  // not voiced: stays
        p.music = c.music;
        p.music_volume = c.volume;
        // Wait and no captions are the opposite of what a voiced project gets, so the unvoiced
        // case shows that both are left alone.
        p.voice_pacing = VoicePacing::Wait;
        p.captions = false;
        // Anything but Calm, so that no motion text heads the list.
        p.motion = Motion::Lively;
        const std::vector<std::string> texts = apply_direction(p, false);
        std::vector<std::string> expected{camera_text, look_text};
        // The voice texts stand between the look text and the pacing text; the unvoiced case
        // inserts nothing here.
        expected.insert(expected.end(), c.voice_texts.begin(), c.voice_texts.end());
        expected.insert(expected.end(), {paced(3), wide_ending});
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(p.music_volume, c.expected_volume);
        EXPECT_EQ(p.voice_pacing, c.voiced ? VoicePacing::Flow : VoicePacing::Wait);
        EXPECT_EQ(p.captions, c.voiced);
        EXPECT_EQ(p.elements[0].pause_secs, c.voiced ? 0.6f : 2.0f);
        EXPECT_EQ(p.elements[1].pause_secs, 0.8f);
        EXPECT_EQ(p.elements[2].pause_secs, 5.0f);
    }
}

TEST(ApplyDirection, TextsArePacedForReading) {
    const std::string twenty_words =
        "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
        "fifteen sixteen seventeen eighteen nineteen twenty";
    struct Case {
        const char* name;
        std::size_t index;  // drawings fill the places before it
        Element item;
        Reveal reveal;
        // 0.28 s per word, held between 0.8 and 3.5: ten words give 2.8, one word is raised to
        // 0.8, and twenty words, 5.6, are cut to 3.5.
        float draw;
        // Reading time at 3.5 words per second less the draw time, held between 0.5 and 3.0. Ten
        // words leave 2.86 - 2.8 = 0.06, raised to 0.5; forty leave 11.43 - 3.5 = 7.93, cut to
        // 3.0.
        float pause;
        Emphasis emphasis;
    };
    Element circled = text_item("Big title", 80.0f);
    circled.emphasis = Emphasis::Circle;
    // The entrance is picked in order: a bullet goes word by word even as the first item, then the
    // first item or large text gets the typewriter, then an even index goes word by word and an
    // odd one cascades. The first item and large text are underlined unless they already have an
    // emphasis.
    const Case cases[] = {
        {"bullet after two spaces", 0, text_item("  • one"), Reveal::WordByWord, 0.8f, 0.5f,
         Emphasis::Underline},
        {"first item", 0, text_item("Title"), Reveal::Typewriter, 0.8f, 0.5f, Emphasis::Underline},
        {"large text", 3, text_item("Title", 70.0f), Reveal::Typewriter, 0.8f, 0.5f,
         Emphasis::Underline},
        {"large text keeps its emphasis", 3, circled, Reveal::Typewriter, 0.8f, 0.5f,
         Emphasis::Circle},
        {"even index", 2, text_item(twenty_words), Reveal::WordByWord, 3.5f, 20.0f / 3.5f - 3.5f,
         Emphasis::None},
        {"odd index", 1, text_item("x"), Reveal::Cascade, 0.8f, 0.5f, Emphasis::None},
        {"empty", 1, text_item(""), Reveal::Cascade, 0.8f, 0.5f, Emphasis::None},
        {"long text: pause at most 3", 1, text_item(twenty_words + " " + twenty_words),
         Reveal::Cascade, 3.5f, 3.0f, Emphasis::None},
        {"ten words", 1, text_item("a b c d e f g h i j"), Reveal::Cascade, 2.8f, 0.5f,
         Emphasis::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drawings put the text at the wanted index without adding another text that could count
        // as the first line.
        std::vector<Element> items(c.index, item_of(Drawing{"cat"}));
        items.push_back(c.item);
        // Neither value is expected in any case, so both timings have to be computed afresh. NaN
        // equals nothing, itself included, so one that slipped through would fail the check below.
        items.back().draw_secs = 9.0f;
        items.back().pause_secs = std::numeric_limits<float>::quiet_NaN();
        Project p = project_of(items);
        apply_direction(p, false);
        const Element& e = p.elements[c.index];
        EXPECT_EQ(e.reveal, c.reveal);
        EXPECT_FLOAT_EQ(e.draw_secs, c.draw);
        EXPECT_NEAR(e.pause_secs, c.pause, 1e-5f);
        EXPECT_EQ(e.emphasis, c.emphasis);
    }
}

// Covers the kinds whose draw time is limited but not counted in words. Still cards are held
// between 1.2 and 3.0 s and images between 3.0 and 5.0, so 1.0 rises to 3.0 and infinity falls to
// 5.0. A moving card takes its clip's length instead.
TEST(ApplyDirection, CardsAndPicturesGetTheirEntrances) {
    Element html = item_of(Web{Card{"html", {{"html", "<p>one two three</p>"}}}});
    html.draw_secs = 0.0f;
    Element chart = item_of(Web{Card{"chart", {{"title", "one two three four five six seven"}}}});
    chart.draw_secs = 10.0f;
    Element moving = item_of(Web{Card{"quote", {}, true}, 100, 100, 48.0f, 24.0f});
    // Frames without a rate: it still enters at once like a moving card, but no length can be
    // worked out, so its draw time stays.
    Element moving_no_fps = item_of(Web{Card{"quote", {}, true}, 100, 100, 48.0f, 0.0f});
    moving_no_fps.draw_secs = 1.5f;
    // Marked as animated but with no frames, so it is treated as a still card and wiped in.
    Element still_animated = item_of(Web{Card{"quote", {}, true}, 100, 100, 0.0f, 24.0f});
    Element picture = item_of(Image{"a.png", 10, 10});
    picture.draw_secs = 1.0f;
    picture.pause_secs = 7.0f;
    Element vector = item_of(Vector{"a.svg", 10, 10});
    vector.draw_secs = 1.0f;
    Element picture_again = item_of(Image{"b.png", 10, 10});
    picture_again.draw_secs = std::numeric_limits<float>::infinity();
    Project p = project_of(
        {html, chart, moving, moving_no_fps, still_animated, picture, vector, picture_again});
    apply_direction(p, false);
    const std::vector<Element>& e = p.elements;
    EXPECT_EQ(reveals(p),
              (std::vector<Reveal>{Reveal::Wipe, Reveal::Draw, Reveal::Instant, Reveal::Instant,
                                   Reveal::Wipe, Reveal::Stages, Reveal::Carry, Reveal::Stages}));
    EXPECT_EQ(e[0].draw_secs, 1.2f);
    EXPECT_EQ(e[0].pause_secs, 0.8f);  // html counts no words
    EXPECT_EQ(e[1].draw_secs, 3.0f);
    EXPECT_FLOAT_EQ(e[1].pause_secs, 0.8f);  // 7 / 3.5 - 1.5 = 0.5, raised
    EXPECT_EQ(e[2].draw_secs, 2.0f);         // 48 frames at 24 per second
    EXPECT_EQ(e[3].draw_secs, 1.5f);         // no rate: stays
    EXPECT_EQ(e[5].draw_secs, 3.0f);
    EXPECT_EQ(e[5].pause_secs, 7.0f);  // pictures keep their pause
    EXPECT_EQ(e[6].draw_secs, 1.6f);
    EXPECT_EQ(e[7].draw_secs, 5.0f);
}

// Two rules can turn a drawing into a pop. A third Draw in a row always becomes one, which also
// starts the run afresh; a bold pass also pops every fourth drawing. In the bold case indexes 2
// and 6 pop by the first rule and 3 and 7 by the second. Index 2 and 5 float, as every third
// drawing does when bold.
TEST(ApplyDirection, DrawingsVaryTheirEntrances) {
    struct Case {
        const char* name;
        bool bold;
        std::size_t drawings;
        std::vector<Reveal> reveals;
        std::vector<Emphasis> emphases;
    };
    using R = Reveal;
    constexpr Emphasis none = Emphasis::None;
    constexpr Emphasis floats = Emphasis::Float;
    const Case cases[] = {
        {"subtle: the third of three pops",
         false,
         3,
         {R::Draw, R::Draw, R::Pop},
         {none, none, none}},
        {"subtle: a run never reaches three",
         false,
         6,
         {R::Draw, R::Draw, R::Pop, R::Draw, R::Draw, R::Pop},
         std::vector<Emphasis>(6, none)},
        {"bold: every fourth pops, every third floats",
         true,
         8,
         {R::Draw, R::Draw, R::Pop, R::Pop, R::Draw, R::Draw, R::Pop, R::Pop},
         {none, none, floats, none, none, floats, none, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = project_of(std::vector<Element>(c.drawings, item_of(Drawing{"cat"})));
        for (Element& e : p.elements)
            e.pause_secs = 5.0f;
        apply_direction(p, c.bold);
        EXPECT_EQ(reveals(p), c.reveals);
        for (std::size_t i = 0; i < c.drawings; ++i) {
            EXPECT_EQ(p.elements[i].emphasis, c.emphases[i]) << i;
            // Draw times alternate between 2.6 and 2.0 s, which keeps neighbouring drawings from
            // moving at one pace.
            EXPECT_EQ(p.elements[i].draw_secs, i % 2 == 0 ? 2.6f : 2.0f) << i;
            EXPECT_EQ(p.elements[i].pause_secs, 1.2f) << i;
        }
    }
}

// The rule against three equal entrances in a row doesn't touch bullets, which belong together,
// and a Glide set beforehand isn't replaced by another entrance.
TEST(ApplyDirection, BulletsInARowKeepWordByWordAndGlideStays) {
    Project p = project_of({text_item("• a"), text_item("• b"), text_item("• c"),
                            item_of(Drawing{"cat"}), item_of(Drawing{"dog"})});
    p.elements[4].reveal = Reveal::Glide;
    p.elements[4].move_secs = 5.0f;
    p.elements[4].pause_secs = 0.0f;
    apply_direction(p, false);
    EXPECT_EQ(reveals(p), (std::vector<Reveal>{Reveal::WordByWord, Reveal::WordByWord,
                                               Reveal::WordByWord, Reveal::Draw, Reveal::Glide}));
    // The glide's timings change all the same.
    EXPECT_EQ(p.elements[4].draw_secs, 2.0f);
    EXPECT_EQ(p.elements[4].pause_secs, 0.4f);
    // A Glide may move for up to 1 s; the bullet below shows the usual limit of 0.3.
    EXPECT_EQ(p.elements[4].move_secs, 1.0f);
    EXPECT_EQ(p.elements[0].move_secs, 0.3f);
}

// Each timing must end as a finite number within its limits. NaN needs care, as comparisons with
// it are false and a plain clamp would pass it on: a NaN move becomes 0 and a NaN end hold 2.5.
// Equality with NaN is false too, so a leaked one fails here.
TEST(ApplyDirection, HugeZeroAndMissingTimingsAreClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Project p = project_of({item_of(Drawing{"cat"}), item_of(Drawing{"dog"}), text_item("hi")});
    p.elements[0].move_secs = 1e30f;
    p.elements[0].pause_secs = 1e30f;
    p.elements[1].move_secs = nan;
    p.elements[1].pause_secs = -1e30f;
    p.elements[2].draw_secs = 0.0f;
    p.elements[2].move_secs = -5.0f;
    p.end_hold_secs = nan;
    apply_direction(p, false);
    EXPECT_EQ(p.elements[0].move_secs, 0.3f);
    EXPECT_EQ(p.elements[0].pause_secs, 1.2f);
    EXPECT_EQ(p.elements[1].move_secs, 0.0f);
    EXPECT_EQ(p.elements[1].pause_secs, 0.4f);
    EXPECT_EQ(p.elements[2].draw_secs, 0.8f);
    EXPECT_EQ(p.elements[2].move_secs, 0.0f);
    EXPECT_EQ(p.end_hold_secs, 2.5f);
}

// On Tall and Square, a text among the first three items is made readable early. Drawings before
// it are cut to 1.0 s with a 0.2 s pause, and the text draws for at most 1.2 s as the first item
// or 1.0 s after drawings. Its text is reported even when the time passes 3 s, as with 5.0 after
// two drawings. At index 3 the text is too late and nothing is sped up.
TEST(ApplyDirection, PhoneOpeningMakesTheFirstLineQuick) {
    struct Case {
        const char* name;
        Shape shape;
        std::size_t drawings_before;  // then one Text item
        // The time reported, with one decimal, or nullopt when no phone opening is expected.
        std::optional<std::string> text;
    };
    const Case cases[] = {
        // Move 0.3, draw 1.2.
        {"text first", Shape::Tall, 0, "1.5"},
        // 0.3 + 1.0 + 0.2, then 0.3 + 1.0.
        {"after one drawing", Shape::Square, 1, "2.8"},
        // 0.3 + 1.0 + 0.2, 1.0 + 1.0 + 0.2, 0.3 + 1.0: past 3 s, and the same text.
        {"after two drawings", Shape::Tall, 2, "5.0"},
        {"text at item 3", Shape::Tall, 3, std::nullopt},
        {"wide", Shape::Wide, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Element> items(c.drawings_before, item_of(Drawing{"cat"}));
        items.push_back(text_item("a b c d e f g h i j k l"));  // 12 words: draw 3.36
        items.push_back(item_of(Drawing{"dog"}));
        Project p = project_of(items, c.shape);
        const Project before_direction = p;
        const std::vector<std::string> texts = apply_direction(p, false);
        const std::string ending = c.shape == Shape::Wide ? wide_ending : phone_ending;
        std::vector<std::string> expected{look_text, paced(items.size()), ending};
        expected.insert(expected.begin(), camera_text);
        if (c.text) {
            // The opening text comes just before the ending, which stays last.
            expected.insert(expected.end() - 1, "Phone opening: the first line is readable by " +
                                                    *c.text + " s, inside the first 3 seconds.");
        }
        EXPECT_EQ(texts, expected);
        const std::size_t h = c.drawings_before;
        if (!c.text) {
            // Without a phone opening the first drawing keeps its normal 2.6 s. When the text
            // comes first there is no drawing to check.
            if (h > 0) {
                EXPECT_EQ(p.elements[0].draw_secs, 2.6f);
            }
            continue;
        }
        for (std::size_t i = 0; i < h; ++i) {
            EXPECT_EQ(p.elements[i].draw_secs, 1.0f);
            EXPECT_EQ(p.elements[i].pause_secs, 0.2f);
        }
        EXPECT_EQ(p.elements[h].draw_secs, h == 0 ? 1.2f : 1.0f);
        EXPECT_LE(p.elements[h].move_secs, 0.3f);
    }
}

// At 120 beats per minute a beat falls every 0.5 s. An item moves by changing the pause of the
// item before it, so the first pause goes from 1.2 to 1.1 to bring the next draw start from 5.1 to
// 5.0. A tempo, beat sync and a second item are all needed.
TEST(ApplyDirection, MovesItemsOntoTheBeatWithTheirCount) {
    struct Case {
        const char* name;
        std::optional<float> bpm;
        bool beat_sync;
        std::size_t items;
        bool moved;
    };
    const Case cases[] = {
        {"on the beat", 120.0f, true, 3, true},
        {"no tempo", std::nullopt, true, 3, false},
        {"beat sync off", 120.0f, false, 3, false},
        {"one item", 120.0f, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drawings step 0.3 + 2.6 + 1.2 = 4.1, then 1 + 2.0 + 1.2: the draw start 5.1 moves to
        // 5.0, the next one, 9.2, is 0.2 from its beat and stays.
        Project p = project_of(std::vector<Element>(c.items, item_of(Drawing{"cat"})));
        for (Element& e : p.elements)
            e.pause_secs = 1.2f;
        p.music = "song.mp3";
        p.music_bpm = c.bpm;
        p.beat_sync = c.beat_sync;
        std::vector<std::string> expected{camera_text, look_text, paced(c.items), wide_ending};
        if (c.moved) expected.insert(expected.end() - 1, "Moved 1 item(s) onto the music's beat.");
        EXPECT_EQ(apply_direction(p, false), expected);
        EXPECT_NEAR(p.elements[0].pause_secs, c.moved ? 1.1f : 1.2f, 1e-5f);
    }
}

// Shows how the steps build on each other. The voiced pause of 2.0 is counted as removed before
// pacing sets it to 0.5, and the beat then takes 0.14 s off, to 0.36, below the floor pacing uses.
// The first line is ready at 0.3 + 0.84 = 1.14 s, given as 1.1; its three words are quicker than
// the phone limit and aren't stretched to it.
TEST(ApplyDirection, AFullRunGivesEveryTextInOrder) {
    // The text enters at 0.3 for 0.84 s (three words) and rests 0.5; the first drawing's draw
    // start 2.64 moves onto the beat at 2.5.
    Project p = project_of({voiced(text_item("Why plants grow?"), 2.0f), item_of(Drawing{"cat"}),
                            item_of(Drawing{"dog"})},
                           Shape::Tall);
    p.motion = Motion::Calm;
    p.music = "song.mp3";
    p.music_volume = 0.9f;
    p.music_bpm = 120.0f;
    EXPECT_EQ(apply_direction(p, true),
              (std::vector<std::string>{
                  "Motion set to bouncy.",
                  camera_text,
                  look_text,
                  "Voice flows over the pictures (removed 1 waiting pause(s)); captions on.",
                  "Music lowered under the voice.",
                  paced(3),
                  "Phone opening: the first line is readable by 1.1 s, inside the first 3 seconds.",
                  "Moved 1 item(s) onto the music's beat.",
                  phone_ending,
              }));
    EXPECT_NEAR(p.elements[0].pause_secs, 0.36f, 1e-5f);
}

// A template video whose voice lines were all recorded, at a calm 2.5 words per second.
Project recorded_template(std::string_view key, Shape shape) {
    Project p = new_project();
    // Set before the template is built, so that the build sees the final shape.
    p.shape = shape;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return a project.
    EXPECT_TRUE(build_from_template(p, key, {}, testing::fake_measure()).has_value());
    for (Element& item : p.elements) {
        if (!item.narration) continue;
        item.narration->audio = "clip.wav";
        // Words are counted as spaces plus one: a line with four spaces is five words and lasts
        // 2.0 s. The cast keeps the division in floats.
        item.narration->secs =
            static_cast<float>(std::ranges::count(item.narration->text, ' ') + 1) / 2.5f;
    }
    return p;
}

// The review's fixes that name what a direction pass sets itself.
constexpr std::string_view fixes_of_direction[] = {
    "Turn on camera_drift for a slow push-in on every shot.",
    "Use voice_pacing 'flow' so voices run over the following items.",
    "Call set_scene with tighten_voice_pauses true.",
    "Turn on captions; much social video is watched muted.",
    "Turn on zoom_out_at_end to finish on the whole board.",
    "Hold the last view 2-3 seconds (end_hold_secs).",
    "Vary entrances: pop an icon, word_by_word a bullet, stages for a picture.",
    "Add narration to an item in between, or start this voice earlier with a negative offset.",
};

// Covers all templates in all shapes, subtle and bold. Other issues may remain; only those whose
// fix is listed above count as failures. The match is on the whole text, so if the review's
// wording changes, the list must change with it, or the check passes without looking at anything.
TEST(ApplyDirection, LeavesNothingForTheReviewThatItFixesItself) {
    for (const VideoTemplate& video_template : VIDEO_TEMPLATES) {
        for (const Shape shape : all_shapes) {
            for (const bool bold : {false, true}) {
                SCOPED_TRACE(std::string(video_template.key) + " " +
                             std::string(shape_word(shape)) + (bold ? " bold" : " subtle"));
                Project p = recorded_template(video_template.key, shape);
                apply_direction(p, bold);
                for (const Issue& issue : review_project(p).issues) {
                    EXPECT_EQ(std::ranges::find(fixes_of_direction, issue.fix),
                              std::ranges::end(fixes_of_direction))
                        << issue.message << " " << issue.fix;
                }
            }
        }
    }
}

// The silence before the voice of the last item, after a voiced title and some drawings.
float silence_before_last_voice(const Project& p) {
    // Gap between the end of the clip before last and the start of the last one; it is negative
    // when they overlap. The project needs at least two voiced items, as both are read without a
    // check.
    const std::vector<NarrationTiming> clips = narration_schedule(p.elements);
    return clips.back().start - (clips[clips.size() - 2].start + clips[clips.size() - 2].secs);
}

// Two voiced texts with drawings between them in one shot; the second text moves the camera for
// 1 s.
TEST(ApplyDirection, BringsAVoiceAfterALongSilenceCloser) {
    // The silence may last 5 s. One drawing leaves it short enough, and two can be sped up to fit.
    // Four still take 4 * (1.5 + 0.3) = 7.2 s at their quickest, so the last voice must also start
    // earlier.
    const struct {
        std::size_t drawings;
        bool closed;
        bool voice_earlier;  // the quicker pictures alone don't close the silence
    } cases[] = {{1, false, false}, {2, true, false}, {4, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawings);
        std::vector<Element> items{voiced(text_item("Why plants grow?"), 0.5f)};
        for (std::size_t i = 0; i < c.drawings; ++i) {
            items.push_back(item_of(Drawing{"cat"}));
            // No camera move for the drawings, so only their draw and pause times add to the
            // silence.
            items.back().move_secs = 0.0f;
        }
        items.push_back(voiced(text_item("Because of light"), 0.5f));
        Project p = project_of(std::move(items));
        const std::vector<std::string> changes = apply_direction(p, false);
        // Measured on the schedule after the pass, so it covers both remedies together. The small
        // margin allows for float rounding.
        EXPECT_LE(silence_before_last_voice(p), 5.0f + 1e-4f);
        // A negative offset starts the voice ahead of its item.
        EXPECT_EQ(p.elements.back().narration->offset < 0.0f, c.voice_earlier);
        const bool closed = std::ranges::find(changes,
                                              "Closed 1 long silence(s) in the voice with quicker "
                                              "pictures or an earlier voice.") != changes.end();
        EXPECT_EQ(closed, c.closed);
        for (const Element& drawing : p.elements) {
            if (!std::holds_alternative<Drawing>(drawing.kind)) continue;
            // Closing the silence must not rush a drawing below 1.5 s of drawing and 0.3 s of
            // pause.
            EXPECT_GE(drawing.draw_secs, 1.5f - 1e-4f);
            EXPECT_GE(drawing.pause_secs, 0.3f - 1e-4f);
        }
        // The first drawing is paced at 2.6 s and drawn quicker only to close the silence.
        if (c.drawings > 0) {
            // Element 0 is the title, so the first drawing is at index 1.
            EXPECT_EQ(p.elements[1].draw_secs < 2.6f - 1e-4f, c.closed);
        }
    }
}

}  // namespace
}  // namespace tav
