/*
 * Checks the inspector's arithmetic and wording through tables of inputs and expected results:
 * turning and wrapping angles, placing and picking anchor dots, choosing which entrances to offer,
 * and summing up an item in short lines of text. The rules work on plain values, an Element or a
 * Project, so no editor is set up. Those that write text fill a string the caller owns, and the
 * tests reuse one string over many cases so that leftovers would show. The narration tests also
 * depend on order: a narration is made for editing, perhaps changed, and then dropped if it is
 * still untouched.
 */
#include "app/inspector_rules.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/enum_words.h"
#include "model/project.h"

namespace tav {
namespace {

constexpr float not_a_number = std::numeric_limits<float>::quiet_NaN();

TEST(InspectorRules, TurnButtonsWrapIntoTheHalfTurnAndRoundHalvesAwayFromZero) {
    const struct {
        float rotation;
        // Added to the rotation before wrapping and rounding; 0 leaves just those two steps. For
        // example 100.4 + 90 = 190.4, which wraps to -169.6 and rounds to -170. The halves tell
        // the rounding apart from rounding to even, which would turn 0.5 into 0 and -2.5 into -2.
        float by;
        float turned;
    } cases[] = {
        {170, 90, -100},    {-180, -90, 90}, {-135, -90, 135},   {135, 90, -135},
        {0, 90, 90},        {90, 90, -180},  {-90, -90, -180},   {180, 0, -180},
        {-180, 0, -180},    {720, 0, 0},     {0.5f, 0, 1},       {-0.5f, 0, -1},
        {1.5f, 0, 2},       {-2.5f, 0, -3},  {100.4f, 90, -170}, {-100.6f, -90, 169},
        {179.5f, 0, -180},  // rounds up to 180, which reads -180
        {-179.5f, 0, -180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " by " << c.by);
        EXPECT_EQ(turned_rotation(c.rotation, c.by), c.turned);
    }
}

TEST(InspectorRules, WrappedDegreesStayFromMinusUpToPlusAHalfTurn) {
    // The range includes -180 but not 180, so each direction has one value. Nothing is rounded
    // here: 359.5 becomes -0.5, and -725 becomes -5 after two full turns.
    const struct {
        float degrees;
        float wrapped;
    } cases[] = {{0, 0},      {180, -180},  {-180, -180},    {190, -170}, {-190, 170},
                 {540, -180}, {-540, -180}, {359.5f, -0.5f}, {-725, -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(wrapped_degrees(c.degrees), c.wrapped);
    }
}

// The picker square at (100, 200): its inner area runs from 107 to 147 across and 207 to 247
// down, so the dots stand 20 apart.
const gfx::Rect picker{{100, 200}, {100 + anchor_picker_side, 200 + anchor_picker_side}};

TEST(InspectorRules, AnchorDotsLieInTheInnerArea) {
    EXPECT_EQ(anchor_dot_position(picker, {0, 0}), (Vec2{107, 207}));
    EXPECT_EQ(anchor_dot_position(picker, {1, 1}), (Vec2{147, 247}));
    // An anchor is a fraction of the inner area, 40 wide: 107 + 0.25 * 40 = 117 across and 207 +
    // 10 = 217 down. It need not be one of the named dots.
    EXPECT_EQ(anchor_dot_position(picker, {0.25f, 0.25f}), (Vec2{117, 217}));
}

TEST(InspectorRules, AnAnchorNamesADotOnlyWithinAHundredthOnBothAxes) {
    const struct {
        Vec2 anchor;
        // The dots are numbered from left to right and then downwards, three to a line. {0.5, 1}
        // is the middle of the last line: 2 * 3 + 1 = 7.
        std::optional<std::size_t> row;
    } cases[] = {
        {{0, 0}, 0},
        {{0.5f, 0.5f}, 4},
        {{1, 1}, 8},
        {{0.5f, 1}, 7},
        {{1.005f, 0.995f}, 8},
        {{0.495f, 0.008f}, 1},
        {{0.25f, 0.25f}, std::nullopt},
        {{1.5f, 1.2f}, std::nullopt},
        {{0.989f, 1}, std::nullopt},
        {{0.5f, 0.52f}, std::nullopt},
        {{not_a_number, 0.5f}, std::nullopt},
    };
    // Both axes have to be close. {0.989, 1} fails because 0.989 is 0.011 away from 1, although
    // the other axis fits exactly, while {1.005, 0.995} is off by 0.005 on each and passes. A
    // coordinate that is not a number matches no dot.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchor.x << ", " << c.anchor.y);
        EXPECT_EQ(named_anchor_of(c.anchor), c.row);
    }
}

TEST(InspectorRules, AClickPicksTheNearestDotAndTheEarlierRowOnATie) {
    const struct {
        const char* name;
        // The distance has no limit, so a pointer far outside the square still picks a dot. At
        // (20, 228) the nearest is the left one at (107, 227), row 3. At (137, 237) rows 4, 5, 7
        // and 8 are equally far away and the lowest wins.
        Vec2 pointer;
        std::size_t row;
    } cases[] = {
        {"near the centre", {130, 225}, 4},
        {"on the bottom right dot", {147, 247}, 8},
        {"between top left and top", {117, 207}, 0},
        {"between centre and right", {137, 227}, 4},
        {"between left and bottom left", {107, 237}, 3},
        {"amid four dots", {137, 237}, 4},
        {"far above and left", {0, 0}, 0},
        {"far below and right", {400, 600}, 8},
        {"left of the square, level with the middle", {20, 228}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nearest_named_anchor(picker, c.pointer), c.row);
    }
    // Ties the row numbers used above to the table of names.
    EXPECT_EQ(ANCHOR_NAMES[4].name, "center");
}

TEST(InspectorRules, TheDialReadsScreenDegreesFromRightTurningDown) {
    const struct {
        // With y growing down the screen, (0, 10) reads 90 and (0, -10) reads 270. The offset (10,
        // -0.2) lies about 1.15 degrees above the right, which is 358.85 and rounds to 359. An
        // offset of zero has no direction and reads 0.
        Vec2 offset;
        float angle;
    } cases[] = {
        {{0, -10}, 270}, {{-10, 0}, 180},    {{0, 10}, 90},       {{10, 0}, 0},
        {{10, 10}, 45},  {{-10, -10}, 225},  {{10, -0.01f}, 0},  // 359.94 rounds to 360: 0
        {{0, 0}, 0},     {{10, -0.2f}, 359}, {{-10, 0.01f}, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        EXPECT_EQ(dial_angle(c.offset), c.angle);
    }
}

TEST(InspectorRules, TheEntranceListOffersStagesForPicturesAndLetterRevealsForText) {
    const struct {
        const char* name;
        Kind kind;
        // How many rows of REVEAL_WORDS the kind is offered. The numbers fit together: 14 for a
        // drawing, one more where Stages is allowed, and three more for text, which has
        // Typewriter, WordByWord and Cascade. The count catches a change in a row that no check
        // below names.
        int offered;
        bool stages;
        bool typewriter;
    } cases[] = {
        {"text", Text{"Hi", 64, ""}, 17, false, true},
        {"picture", Image{"a.png"}, 15, true, false},
        {"vector", Vector{"a.svg"}, 15, true, false},
        {"card", Web{Card{"stat"}}, 15, true, false},
        {"drawing", Drawing{"Rocket"}, 14, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int offered = 0;
        for (const EnumWord<Reveal>& row : REVEAL_WORDS)
            offered += reveal_offered(row.value, c.kind) ? 1 : 0;
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(reveal_offered(Reveal::Stages, c.kind), c.stages);
        EXPECT_EQ(reveal_offered(Reveal::Typewriter, c.kind), c.typewriter);
        EXPECT_EQ(reveal_offered(Reveal::WordByWord, c.kind), c.typewriter);
        EXPECT_EQ(reveal_offered(Reveal::Cascade, c.kind), c.typewriter);
        EXPECT_TRUE(reveal_offered(Reveal::Carry, c.kind));
    }
}

// Builds a drawing with the three times that make up an item's own length. The kind stays a
// drawing even for a reveal that drawings are not offered, since the summary does not look at
// that.
Element timed(Reveal reveal, float move, float draw, float pause) {
    Element element;
    element.kind = Drawing{"Rocket"};
    element.reveal = reveal;
    element.move_secs = move;
    element.draw_secs = draw;
    element.pause_secs = pause;
    return element;
}

TEST(InspectorRules, TheAnimationSummaryNamesTheEntranceAndTheItemsOwnTime) {
    const struct {
        Element element;
        const char* summary;
    } cases[] = {
        {timed(Reveal::WordByWord, 1, 2, 0.5f), "Word by word, 3.5 s"},
        {timed(Reveal::FromAnchor, 0, 0, 0), "From anchor, 0.0 s"},
        {timed(Reveal::Draw, 0.5f, 2, 0.7f), "Draw, 3.2 s"},
        {timed(Reveal::MoveIn, 0.5f, 1, 0), "From bottom, 1.5 s"},
    };
    // Filled beforehand so that a function that appended to the string instead of replacing its
    // text would fail on the first case.
    std::string out = "left over";
    for (const auto& c : cases) {
        animation_summary(c.element, out);
        EXPECT_EQ(out, c.summary);
    }
}

TEST(InspectorRules, TheVoiceOverSummarySaysWhatThereIs) {
    // Passing no narration differs from passing an empty one, and both must read as "None".
    const auto with = [](std::optional<Narration> narration) {
        Element element;
        element.narration = std::move(narration);
        return element;
    };
    const auto script = [](const char* text, std::optional<std::string> audio, float secs) {
        Narration narration;
        narration.text = text;
        narration.audio = std::move(audio);
        narration.secs = secs;
        return narration;
    };
    // A clip decides first: with audio set the line gives its length, even for an empty script or
    // 0 seconds. Without audio the script counts only if it has more than white space.
    const struct {
        Element element;
        const char* summary;
    } cases[] = {
        {with(script("Hi", "n.wav", 1.23f)), "1.2 s recorded"},
        {with(script("", "n.wav", 0)), "0.0 s recorded"},
        {with(script("Hello there", std::nullopt, 0)), "Script only"},
        {with(script(" \n\t ", std::nullopt, 0)), "None"},
        {with(Narration{}), "None"},
        {with(std::nullopt), "None"},
    };
    std::string out;
    for (const auto& c : cases) {
        voice_over_summary(c.element, out);
        EXPECT_EQ(out, c.summary);
    }

    // Here the summary is returned, and it depends on whether a camera is set, not on where the
    // camera points.
    Element element;
    EXPECT_EQ(camera_summary(element), "Automatic");
    element.camera = Camera{{10, 20}, 1.5f};
    EXPECT_EQ(camera_summary(element), "My own view");
}

TEST(InspectorRules, TheTitleNamesTheItem) {
    const struct {
        Kind kind;
        // A file's title is the last part of its path. A path that is empty or ends in a slash has
        // no such part and falls back to "Picture". A card with an unknown key gets the title of
        // the html card.
        const char* title;
    } cases[] = {
        {Drawing{"Rocket"}, "Rocket"},
        {Text{"Hello", 64, ""}, "Text"},
        {Image{"/home/me/Pictures/leaf photo.png"}, "leaf photo.png"},
        {Image{"leaf.jpg"}, "leaf.jpg"},
        {Image{""}, "Picture"},
        {Image{"/home/me/"}, "Picture"},
        {Vector{"/art/spin.json"}, "spin.json"},
        {Web{Card{"stat"}}, "🔢  Big number"},
        {Web{Card{"chart"}}, "📊  Chart"},
        {Web{Card{"html"}}, "🌐  Your own HTML"},
        {Web{Card{"no such kind"}}, "🌐  Your own HTML"},
    };
    std::string out = "left over";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Element element;
        element.kind = c.kind;
        item_title(element, out);
        EXPECT_EQ(out, c.title);
    }
}

TEST(InspectorRules, TheClosingLineAddsUpTheEarlierItems) {
    Project project;
    // The items last 10 + 15 + 5 = 30, 20 + 10 + 5 = 35 and 0.5 + 1.5 + 0 = 2 seconds. The third
    // therefore starts after 65 seconds, written 1:05.0.
    project.elements = {timed(Reveal::Draw, 10, 15, 5), timed(Reveal::Draw, 20, 10, 5),
                        timed(Reveal::Draw, 0.5f, 1.5f, 0)};
    std::string out;
    closing_line(project, 0, out);
    EXPECT_EQ(out, "Starts at 0:00.0 and lasts 30.0 s");
    closing_line(project, 2, out);
    EXPECT_EQ(out, "Starts at 1:05.0 and lasts 2.0 s");

    // Times that are not a number, or add up below zero, start the item at 0.
    project.elements[0].move_secs = not_a_number;
    closing_line(project, 1, out);
    EXPECT_EQ(out, "Starts at 0:00.0 and lasts 35.0 s");
    // The first item now lasts -50 + 15 + 5 = -30 seconds.
    project.elements[0].move_secs = -50;
    closing_line(project, 1, out);
    EXPECT_EQ(out, "Starts at 0:00.0 and lasts 35.0 s");
    // Only the finished sum is kept from going below 0, not each item's time; otherwise the answer
    // here would be 35.
    EXPECT_EQ(item_start_secs(project, 2), 5.0f);  // -30 + 35
}

TEST(InspectorRules, TheFillCheckboxAlwaysStartsFromTheDefaultFill) {
    Element element;
    // A colour unlike the default, so that a fill remembered across switching off and on would
    // show.
    element.fill = Rgb{10, 20, 30};
    set_fill_shown(element, false);
    EXPECT_EQ(element.fill, std::nullopt);
    set_fill_shown(element, true);
    EXPECT_EQ(element.fill, (Rgb{255, 196, 61}));
}

TEST(InspectorRules, AnUntouchedNarrationIsDroppedAgain) {
    Element element;
    narration_for_editing(element);
    ASSERT_TRUE(element.narration);
    EXPECT_EQ(element.narration->model, "system");
    drop_untouched_narration(element);
    EXPECT_EQ(element.narration, std::nullopt);

    // Words, a clip or another model keep it.
    const struct {
        const char* name;
        // Receives the narration inside the element, so what it changes is what
        // drop_untouched_narration sees. A single space is enough to keep the narration, although
        // the voice-over summary reads such a script as "None".
        void (*touch)(Narration&);
    } cases[] = {
        {"words", [](Narration& n) { n.text = "Hello"; }},
        {"blank words", [](Narration& n) { n.text = " "; }},
        {"a clip", [](Narration& n) { n.audio = "narration-1.wav"; }},
        {"another model", [](Narration& n) { choose_voice_model(n, "kokoro"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Element kept;
        c.touch(narration_for_editing(kept));
        drop_untouched_narration(kept);
        EXPECT_TRUE(kept.narration);
    }

    // An empty model reads as the computer's voice; a narration with one keeps it.
    Element modelled;
    modelled.narration.emplace().text = "Hi";
    // A voice that must outlast the filling in of an empty model: unlike choosing a model, opening
    // the narration for editing leaves the voice alone.
    modelled.narration->voice = "x";
    EXPECT_EQ(narration_for_editing(modelled).model, "system");
    modelled.narration->model = "kitten";
    EXPECT_EQ(narration_for_editing(modelled).model, "kitten");
    EXPECT_EQ(modelled.narration->voice, "x");
}

TEST(InspectorRules, ChoosingAVoiceModelTakesItsFirstVoice) {
    const struct {
        const char* model;
        // Empty where the model is unknown or has no voices to offer.
        const char* voice;
    } cases[] = {
        {"kokoro", "af_heart"}, {"kitten", "Jasper"},
        {"system", "default"},  {"omnivoice", "default"},
        {"no-such-model", ""},  {"composer", ""},  // a music model has no voices
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        Narration narration;
        narration.text = "Hi";
        narration.model = "system";
        // None of the expected voices, so one left over from before would be noticed. The "system"
        // case chooses the model already set, and even that resets the voice.
        narration.voice = "bm_lewis";
        choose_voice_model(narration, c.model);
        EXPECT_EQ(narration.model, c.model);
        EXPECT_EQ(narration.voice, c.voice);
        EXPECT_EQ(narration.text, "Hi");

        // The voice box shows the first voice while none is chosen.
        narration.voice.clear();
        EXPECT_EQ(shown_voice(narration), c.voice);
    }
    // A voice that is set is shown as it is, though it is not the model's first.
    Narration chosen;
    chosen.model = "kokoro";
    chosen.voice = "bm_george";
    EXPECT_EQ(shown_voice(chosen), "bm_george");
}

}  // namespace
}  // namespace tav
