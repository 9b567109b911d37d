/*
 * Checks the rules behind the settings panel: the short text shown for each group of settings, and
 * the edits that do more than set one field. The summary tests run tables of projects through
 * functions that either return text or write into a string the caller reuses. The edit tests run
 * on an editor fixture and look at what changed beside the project: undo steps, preview, view,
 * status and tasks. The hand tests tie three things together, the tile table, the tile shown as
 * chosen and the summary, which have to agree for every look and gallery id.
 */
#include "app/settings_rules.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/edit_history.h"
#include "model/enum_words.h"
#include "model/reframe.h"
#include "render/element_size.h"
#include "render/gallery_hands.h"
#include "render/thorvg/thorvg_slot.h"
#include "tests/app/editor_fixture.h"
#include "tests/app/offline_engines.h"

namespace tav {
namespace {

// Every comparison with NaN is false, so a clamp at zero can let it through, depending on how the
// comparison is written.
constexpr float nan_secs = std::numeric_limits<float>::quiet_NaN();
// The expected values are written out here instead of taken from default_ink, so a change to
// either default shows up as a failure.
constexpr Rgb dark_ink{34, 34, 40};
constexpr Rgb light_ink{245, 245, 240};
constexpr Rgb red{200, 30, 30};

// A drawing that takes exactly `move + draw + pause` seconds.
Element timed_item(Project& project, float draw_secs, float pause_secs) {
    Element item = new_element(project, Drawing{"Rocket"}, {0, 0});
    // The three times are set by hand so that the sums in the tests don't hang on the defaults of
    // new_element. The item is only returned: the caller has to push it into the project.
    item.move_secs = 1.0f;
    item.draw_secs = draw_secs;
    item.pause_secs = pause_secs;
    return item;
}

Narration recorded(float secs) {
    return Narration{.text = "Hello",
                     .model = "system",
                     .voice = "",
                     .audio = "/clips/a.wav",
                     .secs = secs,
                     .offset = 0.0f};
}

TEST(SettingsRules, TheLengthLineCountsItemsAndTheLongerOfTimelineAndVoice) {
    Project empty = new_project();

    Project one = new_project();
    one.elements.push_back(timed_item(one, 2.5f, 0.6f));  // 4.1 + zoom-out 1.5 + hold 2

    Project voiced = one;
    // The voice side is 1 + 20 + 0.8 = 21.8 s, longer than the 7.6 s of the same item without a
    // voice, so the voice decides the length.
    voiced.elements[0].narration = recorded(20.0f);  // from the reveal at 1 s to 21 s, + 0.8

    Project broken = new_project();
    // With no items only the hold counts, so the sum is -50 s, and the line has to show zero
    // instead.
    broken.end_hold_secs = -50.0f;

    Project nan_hold = new_project();
    nan_hold.end_hold_secs = nan_secs;

    const struct {
        const char* what;
        // A reference, so the projects above have to outlive the table.
        const Project& project;
        const char* line;
    } cases[] = {
        {"empty: the end hold alone, no zoom-out", empty, "0 items, 0:02.0 long"},
        {"one item keeps the plural", one, "1 items, 0:07.6 long"},
        {"a clip ending after the items", voiced, "1 items, 0:21.8 long"},
        {"a negative length", broken, "0 items, 0:00.0 long"},
        {"a length that is not a number", nan_hold, "0 items, 0:00.0 long"},
    };
    // Starts with text in it and is shared by all the cases, so a function that appended instead
    // of replacing would fail at the first one.
    std::string line = "left from before";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings_length_line(c.project, line);
        EXPECT_EQ(line, c.line);
    }
}

TEST(SettingsRules, BackgroundSummaryNamesOnlyAnExactPreset) {
    for (const BoardPreset& preset : BOARD_PRESETS)
        EXPECT_EQ(background_summary(preset.color), preset.name);
    // One step of blue away from white is already a custom colour: the match is exact, not to the
    // nearest preset.
    EXPECT_EQ(background_summary({255, 255, 254}), "Custom");
    EXPECT_EQ(background_summary({0, 0, 0}), "Custom");
}

// The words shown differ from the names of the looks. Realistic shows as "Shaded" and the Cartoon
// look as "Classic", while "Cartoon" is the label of the gallery hand twemoji. The gallery id
// counts only for the Asset look, where an empty or unknown id falls back to the first gallery
// hand.
TEST(SettingsRules, HandSummaryFollowsTheLook) {
    const struct {
        HandLook look;
        const char* asset;
        const char* summary;
    } cases[] = {
        {HandLook::Classic, "", "Classic"},
        {HandLook::Realistic, "", "Shaded"},
        {HandLook::Cartoon, "", "Classic"},
        {HandLook::Photo, "", "My own…"},
        {HandLook::Asset, "twemoji", "Cartoon"},
        {HandLook::Asset, "photo-marker", "Real hand"},
        {HandLook::Asset, "no-such-hand", "Real hand"},  // the first gallery hand is drawn
        {HandLook::Asset, "", "Real hand"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << enum_name(c.look) << " '" << c.asset << "'");
        Project project = new_project();
        project.hand_look = c.look;
        project.hand_asset = c.asset;
        EXPECT_EQ(hand_summary(project), c.summary);
    }
}

TEST(SettingsRules, ShortSummariesOfLookMotionAndPresentation) {
    EXPECT_EQ(look_summary(Texture::Paper), "Subtle paper grain");
    EXPECT_EQ(look_summary(Texture::Clean), "Clean");
    EXPECT_EQ(look_summary(Texture::Chalk), "Chalk dust");
    EXPECT_EQ(motion_summary(Motion::Calm), "Calm");
    EXPECT_EQ(motion_summary(Motion::Lively), "Lively");
    EXPECT_EQ(motion_summary(Motion::Bouncy), "Bouncy");
    EXPECT_EQ(presentation_summary(false), "Plays through");
    EXPECT_EQ(presentation_summary(true), "Waits for a click");
}

// The style comes first and takes the capital, and punch-in is added after a comma only when it is
// on. The second case has a shorter text than the first, so anything left over in the shared
// string would show.
TEST(SettingsRules, CameraSummaryStartsUpperCase) {
    const struct {
        CameraStyle style;
        bool punch_in;
        const char* summary;
    } cases[] = {
        {CameraStyle::Swoop, true, "Swoop, punch-in"},
        {CameraStyle::Smooth, false, "Smooth"},
        {CameraStyle::Cut, false, "Cut"},
        {CameraStyle::Cut, true, "Cut, punch-in"},
    };
    std::string out;
    for (const auto& c : cases) {
        Project project = new_project();
        project.camera_style = c.style;
        project.punch_in = c.punch_in;
        camera_settings_summary(project, out);
        EXPECT_EQ(out, c.summary);
    }
}

// Captions come before sound effects, and whichever comes first takes the capital. The pacing is
// named only when both are off: the second case has Wait set but shows just "Sound effects".
TEST(SettingsRules, VoiceSoundSummaryFallsBackToThePacing) {
    const struct {
        bool captions;
        bool sfx;
        VoicePacing pacing;
        const char* summary;
    } cases[] = {
        {true, true, VoicePacing::Flow, "Captions, sound effects"},
        {false, true, VoicePacing::Wait, "Sound effects"},
        {true, false, VoicePacing::Flow, "Captions"},
        {false, false, VoicePacing::Flow, "Flow"},
        {false, false, VoicePacing::Wait, "Wait"},
    };
    std::string out;
    for (const auto& c : cases) {
        Project project = new_project();
        project.captions = c.captions;
        project.sfx = c.sfx;
        project.voice_pacing = c.pacing;
        voice_sound_summary(project, out);
        EXPECT_EQ(out, c.summary);
    }
}

TEST(SettingsRules, MusicAndEndingSummaries) {
    // The summary is what follows the last slash, so a path ending in a slash gives an empty text,
    // not "None", which is kept for a project without music.
    const struct {
        std::optional<std::string> music;
        const char* summary;
    } music_cases[] = {
        {std::nullopt, "None"},
        {"/home/me/Music/calm song.mp3", "calm song.mp3"},
        {"track.wav", "track.wav"},
        {"/home/me/Music/", ""},
    };
    std::string out;
    for (const auto& c : music_cases) {
        Project project = new_project();
        project.music = c.music;
        music_summary(project, out);
        EXPECT_EQ(out, c.summary);
    }

    // 12.25 is exact in binary, so rounding to one decimal is a true tie and goes to the even
    // digit: 12.2, not 12.3.
    const struct {
        bool zoom_out;
        float hold;
        const char* summary;
    } ending_cases[] = {
        {true, 2.0f, "Zoom out, hold 2.0 s"},
        {false, 12.25f, "Hold 12.2 s"},
        {false, 0.0f, "Hold 0.0 s"},
    };
    for (const auto& c : ending_cases) {
        Project project = new_project();
        project.zoom_out_at_end = c.zoom_out;
        project.end_hold_secs = c.hold;
        ending_summary(project, out);
        EXPECT_EQ(out, c.summary);
    }
}

TEST(SettingsRules, AShapeChangeRefitsAsAStepOfItsOwn) {
    test::EditorFixture f;
    ASSERT_EQ(f.app->project.shape, Shape::Wide);
    f.next_frame(3.0);
    f.app->shape_preview_project = f.app->project;
    f.app->view_fitted = true;
    const Project before_frame = f.app->project;
    // An edit that isn't in the history yet when the shape is clicked. It has to become a step
    // before the shape change does, or one undo would take back both.
    f.app->project.title = "Edited earlier in the frame";
    const Project before_click = f.app->project;
    const std::size_t steps = f.app->undo_stack.size();

    change_shape(*f.app, f.ctx, Shape::Tall);

    EXPECT_EQ(f.app->project.shape, Shape::Tall);
    // The refit starts from the project with the new title, so the earlier edit survives the
    // change of shape.
    EXPECT_EQ(f.app->project, reframe_project(before_click, Shape::Tall, item_measure(f.fonts)));
    EXPECT_EQ(f.app->project, f.app->committed);
    // One step for the title and one for the shape.
    EXPECT_EQ(f.app->undo_stack.size(), steps + 2);
    EXPECT_FALSE(f.app->shape_preview_project);
    EXPECT_FALSE(f.app->view_fitted);
    EXPECT_EQ(f.app->status,
              "Now tall 9:16: every camera was refitted for TikTok, Reels, Shorts, Stories");

    // The first undo takes back only the shape and keeps the new title, and the second takes back
    // the title.
    undo(*f.app);
    EXPECT_EQ(f.app->project, before_click);
    undo(*f.app);
    EXPECT_EQ(f.app->project, before_frame);
}

TEST(SettingsRules, TheCurrentShapeChangesNothing) {
    test::EditorFixture f;
    // The flag and the preview are set first because a real change clears both, as the test above
    // shows. If they are still set afterwards, the call stopped before doing anything.
    f.app->view_fitted = true;
    f.app->shape_preview_project = f.app->project;
    const Project before = f.app->project;
    change_shape(*f.app, f.ctx, Shape::Wide);
    EXPECT_EQ(f.app->project, before);
    EXPECT_TRUE(f.app->undo_stack.empty());
    EXPECT_TRUE(f.app->view_fitted);
    EXPECT_TRUE(f.app->shape_preview_project);
    EXPECT_FALSE(f.app->status);
}

TEST(SettingsRules, TheDefaultInkFollowsTheBoardBetweenLightAndDark) {
    const Rgb whiteboard{255, 255, 255};
    const Rgb paper{250, 244, 228};
    const Rgb blackboard{32, 34, 38};
    const Rgb chalkboard{38, 66, 52};
    // The last case stays among dark boards, where the default ink is light before and after, so
    // its item has to keep its colour.
    const struct {
        const char* what;
        Rgb before;
        Rgb after;
        Rgb ink_item;  // what the item drawn in the old ink becomes
    } cases[] = {
        {"white to Blackboard", whiteboard, blackboard, light_ink},
        {"Blackboard to Paper", blackboard, paper, dark_ink},
        {"Whiteboard to Paper", whiteboard, paper, dark_ink},
        {"Blackboard to Chalkboard", blackboard, chalkboard, light_ink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Project project = new_project();
        project.background = c.before;
        // Taken from the old board, because an item counts as drawn in the default ink when its
        // colour equals this one.
        const Rgb old_ink = default_ink(c.before);
        project.elements.push_back(new_element(project, Drawing{"Rocket"}, {0, 0}));
        project.elements.push_back(new_element(project, Drawing{"Star"}, {0, 0}));
        project.elements[0].color = old_ink;
        project.elements[0].fill = old_ink;
        project.elements[1].color = red;
        project.background = c.after;
        // The background is already the new one here, so the old one has to be passed in: the
        // project no longer holds it.
        recolour_default_ink(project, c.before);
        EXPECT_EQ(project.elements[0].color, c.ink_item);
        // The fill equals the old ink too, so this shows that matching alone isn't enough: only
        // the line colour follows the board.
        EXPECT_EQ(project.elements[0].fill, old_ink) << "fills stay";
        EXPECT_EQ(project.elements[1].color, red);
    }
}

TEST(SettingsRules, OnlyRecordedClipsWithALongPauseCountAsStretched) {
    Project project = new_project();
    // A pause counts when it is over 0.8 s and the item has a recorded clip. So 0.8 stays out and
    // 0.81 is in, and 2.4, 0.81 and 1.0 make the three expected below.
    const struct {
        bool clip;
        bool narration;
        float pause;
        bool stretched;
    } items[] = {
        {true, true, 2.4f, true},  {true, true, 0.8f, false},   {false, true, 3.0f, false},
        {true, true, 0.81f, true}, {false, false, 5.0f, false}, {true, true, 1.0f, true},
    };
    for (const auto& c : items) {
        Element item = timed_item(project, 1.0f, c.pause);
        if (c.narration) {
            item.narration = recorded(1.0f);
            // Leaves a narration with text but no clip, which doesn't count however long its pause
            // is.
            if (!c.clip) item.narration->audio.reset();
        }
        project.elements.push_back(item);
    }
    EXPECT_EQ(stretched_voice_pauses(project), 3u);
    remove_voice_pauses(project);
    for (std::size_t i = 0; i < std::size(items); ++i) {
        SCOPED_TRACE(i);
        // Stretched pauses drop to 0.6 s and the others keep their exact value, so the 0.8 s one
        // isn't shortened.
        EXPECT_EQ(project.elements[i].pause_secs, items[i].stretched ? 0.6f : items[i].pause);
    }
    // 0.6 is under the limit, so a second run would find nothing to remove.
    EXPECT_EQ(stretched_voice_pauses(project), 0u);

    std::string text;
    // Unlike the length line, which says "1 items", the button uses the singular for one.
    voice_pause_button_text(3, text);
    EXPECT_EQ(text, "Remove 3 voice pauses");
    voice_pause_button_text(1, text);
    EXPECT_EQ(text, "Remove 1 voice pause");
}

TEST(SettingsRules, ThirteenHandTilesInOrder) {
    const std::span<const HandChoice> tiles = hand_choices();
    ASSERT_EQ(tiles.size(), 13u);
    EXPECT_EQ(tiles[0].label, "Classic");
    EXPECT_EQ(tiles[0].look, HandLook::Classic);
    EXPECT_EQ(tiles[0].note, "The original Tavrolin hand");
    EXPECT_EQ(tiles[1].label, "Shaded");
    EXPECT_EQ(tiles[1].look, HandLook::Realistic);
    EXPECT_EQ(tiles[1].note, "Drawn with shading and fingernails");
    // Two drawn hands come first, so gallery hand i is tile i + 2, and the user's own hand closes
    // the row at 12.
    for (std::size_t i = 0; i < gallery_hands().size(); ++i) {
        const HandAsset& hand = gallery_hands()[i];
        const HandChoice& tile = tiles[2 + i];
        EXPECT_EQ(tile.gallery_id, hand.id);
        EXPECT_EQ(tile.label, hand.label);
        EXPECT_EQ(tile.look, HandLook::Asset);
        EXPECT_EQ(tile.note, hand.credit);
    }
    EXPECT_EQ(tiles[2].gallery_id, "photo-marker");
    EXPECT_EQ(tiles[12].label, "My own…");
    EXPECT_EQ(tiles[12].look, HandLook::Photo);
    EXPECT_EQ(tiles[12].note, "Your own picture, SVG or Lottie hand");
    // An empty id falls back to the first gallery hand, so a gallery tile without an id would pick
    // that hand instead of its own.
    for (const HandChoice& tile : tiles)
        EXPECT_TRUE(tile.look != HandLook::Asset || !tile.gallery_id.empty());
    // The same storage on each call is what lets tile_labelled hand out a reference into the
    // table.
    EXPECT_EQ(hand_choices().data(), tiles.data()) << "built once";
}

// Over every look and every gallery id, one tile shows as chosen and the summary is its label.
TEST(SettingsRules, HandSummaryNamesTheChosenTile) {
    // The two ids that name no gallery hand are added because they go through the fallback, where
    // tile and summary could most easily disagree.
    std::vector<std::string> assets{"", "no-such-hand"};
    for (const HandAsset& hand : gallery_hands())
        assets.emplace_back(hand.id);
    for (const EnumWord<HandLook>& word : HAND_LOOK_WORDS) {
        const HandLook look = word.value;
        for (const std::string& asset : assets) {
            SCOPED_TRACE(testing::Message() << enum_name(look) << " '" << asset << "'");
            Project project = new_project();
            project.hand_look = look;
            project.hand_asset = asset;
            std::vector<std::string_view> chosen;
            for (std::size_t i = 0; i < hand_choices().size(); ++i)
                if (hand_tile_selected(project, i)) chosen.push_back(hand_choices()[i].label);
            // Stops the test here when no tile is chosen, since front() on an empty vector is
            // undefined.
            ASSERT_EQ(chosen.size(), 1u);
            EXPECT_EQ(hand_summary(project), chosen.front());
        }
    }
}

// Pins the index itself, which the test above leaves open. The Cartoon look has no tile of its own
// and shows on tile 0, even with twemoji stored, whose tile is 10.
TEST(SettingsRules, OneTileShowsAsChosen) {
    const struct {
        HandLook look;
        const char* asset;
        std::optional<std::size_t> tile;
    } cases[] = {
        {HandLook::Classic, "", 0},           {HandLook::Cartoon, "twemoji", 0},
        {HandLook::Realistic, "", 1},         {HandLook::Asset, "", 2},
        {HandLook::Asset, "photo-marker", 2}, {HandLook::Asset, "twemoji", 10},
        {HandLook::Asset, "openmoji", 11},    {HandLook::Asset, "no-such-hand", 2},
        {HandLook::Photo, "twemoji", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << enum_name(c.look) << " '" << c.asset << "'");
        Project project = new_project();
        project.hand_look = c.look;
        project.hand_asset = c.asset;
        for (std::size_t i = 0; i < hand_choices().size(); ++i)
            EXPECT_EQ(hand_tile_selected(project, i), c.tile == i) << "tile " << i;
        // One past the last tile has to answer false, not read beyond the table.
        EXPECT_FALSE(hand_tile_selected(project, hand_choices().size()));
    }
}

const HandChoice& tile_labelled(std::string_view label) {
    for (const HandChoice& tile : hand_choices()) {
        if (tile.label == label) return tile;
    }
    // The ASSERT and FAIL macros return without a value, so they can't be used in a function that
    // returns a reference. This records the failure and the first tile is returned so the caller
    // still has a valid one.
    ADD_FAILURE() << "no tile " << label;
    return hand_choices().front();
}

TEST(SettingsRules, PickingATileBringsTheHandBackAndFetchesTheVectorEngineForSvgHands) {
    // With the engine already loaded, picking an SVG hand would have nothing to fetch and the
    // download case would prove nothing.
    ASSERT_FALSE(thorvg_loaded()) << "app_tests runs without a vector engine";
    const HandAsset* svg_hand = gallery_hand("soft3d-medium");
    ASSERT_NE(svg_hand, nullptr);
    // A hand without PNG data is one that has to be drawn from its SVG.
    ASSERT_TRUE(svg_hand->png.empty());
    const struct {
        const char* what;
        std::string_view label;
        bool has_photo;
        HandLook look;
        std::string_view asset;  // hand_asset afterwards
        bool open_dialog;
        bool download;
    } cases[] = {
        {"Classic keeps the gallery id", "Classic", false, HandLook::Classic, "twemoji", false,
         false},
        {"the photo hand has its own picture", "Real hand", false, HandLook::Asset, "photo-marker",
         false, false},
        {"an SVG hand needs the engine", svg_hand->label, false, HandLook::Asset, svg_hand->id,
         false, true},
        {"My own… without a picture", "My own…", false, HandLook::Photo, "twemoji", true, false},
        {"My own… with a picture", "My own…", true, HandLook::Photo, "twemoji", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the fixture, so it is destroyed after it and covers the editor's whole
        // life.
        const test::OfflineEngines offline;
        test::EditorFixture f;
        f.next_frame(1.0);
        // Starts with no hand shown, so that each pick has one to bring back, whichever tile it
        // is.
        f.app->project.hand = Pen::None;
        // Tiles without a gallery id leave this as it is, so the earlier gallery choice isn't lost
        // when Classic or the user's own hand is picked.
        f.app->project.hand_asset = "twemoji";
        if (c.has_photo) f.app->project.hand_photo = HandPhoto{.path = "/me/hand.png"};
        // The result tells the caller to open the file dialog, which is wanted only for the user's
        // own hand while no picture is set.
        EXPECT_EQ(apply_hand_pick(*f.app, f.ctx, tile_labelled(c.label)), c.open_dialog);
        EXPECT_EQ(f.app->project.hand, Pen::Marker);
        EXPECT_EQ(f.app->project.hand_look, c.look);
        EXPECT_EQ(f.app->project.hand_asset, c.asset);
        // Has to be an ASSERT, since tasks[0] is read next.
        ASSERT_EQ(f.app->tasks.size(), c.download ? 1u : 0u);
        if (c.download) {
            EXPECT_EQ(f.app->tasks[0].key, "thorvg");
            // A second pick while it downloads starts nothing more.
            apply_hand_pick(*f.app, f.ctx, tile_labelled(c.label));
            EXPECT_EQ(f.app->tasks.size(), 1u);
            // Lets the task finish before the fixture goes away at the end of this round.
            ASSERT_TRUE(test::drain_until_idle(*f.app, f.ctx));
        }
    }
}

}  // namespace
}  // namespace tav
