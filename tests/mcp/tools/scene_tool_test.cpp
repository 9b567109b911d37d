/*
 * Drives the set_scene tool from JSON arguments to the saved file. Tests start from a session on a
 * scene built by scene_project, make a call, and compare the whole resulting project with one
 * built by hand from the same scene, so a side effect the test doesn't name fails it as well.
 * saved_project reads the file back and expects it to equal the session's project, which ties
 * memory and disk together. A successful call changes both, so the table tests open a new session
 * for each row.
 */
#include "mcp/tools/scene_tool.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "mcp/tools/item_args.h"
#include "model/project_text.h"
#include "model/timing.h"
#include "render/thorvg/thorvg_slot.h"
#include "tests/mcp/tools/agent_session_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The exact ink matters: a change to a dark board is expected to swap only items whose colour
// equals dark_ink, and they become light_ink. Red equals neither, so it shows that a colour chosen
// for an item survives the swap.
constexpr Rgb dark_ink{34, 34, 40};
constexpr Rgb light_ink{245, 245, 240};
constexpr Rgb red{200, 0, 0};

// With nullopt the narration keeps its text and its length of one second, so a missing clip is all
// that sets an unrecorded narration apart from a recorded one.
Narration recorded(std::optional<std::string> audio) {
    return {.text = "Said", .model = "", .voice = "", .audio = std::move(audio), .secs = 1.0f};
}

// A white board with items in its dark ink but one red text, recorded narration on the first
// three items (pauses 1.2, 0.8 and 0.5) and unrecorded narration on the fourth (pause 1.5), an own
// camera on the first, music from the composer and a photo hand beside the shaded look, so that
// every property of set_scene has something to change.
Project scene_project() {
    Project project = new_project();
    project.title = "Leaves";
    project.voice_pacing = VoicePacing::Wait;
    project.music = "song.mp3";
    project.music_bpm = 125.0f;
    project.beat_sync = false;
    project.hand_look = HandLook::Realistic;
    // The tip and scale differ from the 0.08 and 1.0 that a photo given by path alone ends up
    // with. If a new photo inherited anything from this one, the comparison would show it.
    project.hand_photo = HandPhoto{.path = "old.png", .tip = {0.2f, 0.2f}, .scale = 1.5f};
    auto& items = project.elements;
    // Tests address these items by index: item 0 carries the camera and the long recorded pause,
    // item 1 the red text, and item 3 the narration without a clip. Keep the order when adding
    // items.
    items.push_back(new_element(project, Drawing{"Light bulb"}, {-300.0f, 0.0f}));
    items.push_back(new_element(project, Text{"Why leaves", 60.0f, "Clean"}, {200.0f, -200.0f}));
    items.push_back(new_element(project, Text{"change colour", 60.0f, "Clean"}, {200.0f, 0.0f}));
    items.push_back(new_element(project, Drawing{"Sun"}, {300.0f, 200.0f}));
    items[0].camera = Camera{{-300.0f, 0.0f}, 1.0f};
    items[1].color = red;
    // Each pause covers one side of the tightening rule: 1.2 is long enough to shorten, 0.8 sits
    // exactly on the limit, 0.5 is below it, and 1.5 is long but belongs to the unrecorded
    // narration.
    const float pauses[] = {1.2f, 0.8f, 0.5f, 1.5f};
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].pause_secs = pauses[i];
        items[i].draw_secs = 1.0f;
        items[i].narration =
            recorded(i < 3 ? std::optional<std::string>("clip.wav") : std::nullopt);
    }
    return project;
}

// Sessions on a saved scene_project, with a curl of the test's own first on the search path that
// only writes down its arguments and fails, so an engine download reaches no network.
class SceneToolTest : public test::AgentSessionTest {
  protected:
    // The member initialisers have run by now, so the search path already points at the programs
    // folder before it exists on disk. The script names /bin/sh in full and uses only echo, so it
    // runs without any other program on the path. It appends with >>, so each run adds a line and
    // the log can be used to count fetches.
    SceneToolTest() {
        fs::create_directories(programs);
        test::write_file(programs / "curl",
                         "#!/bin/sh\necho \"$@\" >> '" + curl_log.string() + "'\nexit 7\n");
        // A freshly written file isn't executable, and a search of the path would not run it
        // without this.
        fs::permissions(programs / "curl", fs::perms::owner_all);
    }

    McpSession saved_session(const Project& project = scene_project()) {
        return test::session_on_file(file, project);
    }

    // The session's project, checked to be the one saved in its file.
    Project saved_project(const McpSession& session) const {
        // EXPECT and not ASSERT, because ASSERT returns without a value and so can't be used in a
        // function that returns a Project. The if below then keeps a failed read from being
        // dereferenced.
        const auto read = read_project_file(file.string());
        EXPECT_TRUE(read.has_value()) << read.error();
        if (read) {
            EXPECT_EQ(read->project, session.project);
        }
        return session.project;
    }

    // Declaration order is initialisation order: search_path reads programs, so it has to stay
    // below it.
    fs::path file = work / "scene.tavrodoc";
    fs::path programs = root.path() / "programs";
    fs::path curl_log = root.path() / "curl.log";
    // Replaces the path instead of adding to it, so a real curl on the machine can't be found
    // after the test's own.
    test::ScopedEnv search_path{"PATH", programs.string()};
    test::ScopedEnv no_chosen_engine{"BRENSO_THORVG", std::nullopt};
};

TEST_F(SceneToolTest, SetsEachPropertyAndSavesTheProject) {
    // The change is applied to a new scene_project to give the expected result. Its lambdas
    // capture nothing, which is what lets them convert to a plain function pointer.
    struct Case {
        const char* args;
        void (*change)(Project&);
    };
    const Case cases[] = {
        {"{}", [](Project&) {}},
        {R"({"title": "", "background": "#000000"})",
         [](Project& p) {
             p.title = "";
             p.background = {0, 0, 0};
             // Items 0, 2 and 3 turn light with the black board, while the red item 1 stays red.
             for (Element& item : p.elements) {
                 if (item.color == dark_ink) item.color = light_ink;
             }
         }},
        // Numbers are stored as given, their ranges' ends included.
        {R"({"hand_size": 3, "music_volume": 0, "end_hold_secs": 20, "sfx_volume": 1})",
         [](Project& p) {
             p.hand_size = 3.0f;
             p.music_volume = 0.0f;
             p.end_hold_secs = 20.0f;
             p.sfx_volume = 1.0f;
         }},
        {R"({"hand_size": 0.3, "end_hold_secs": 0, "music_volume": 0.45})",
         [](Project& p) {
             p.hand_size = 0.3f;
             p.end_hold_secs = 0.0f;
             p.music_volume = 0.45f;
         }},
        // Numbers and true/false written as text are taken as meant.
        {R"({"voice_pacing": "flow", "captions": "true", "music_volume": "0.5"})",
         [](Project& p) {
             p.voice_pacing = VoicePacing::Flow;
             p.captions = true;
             p.music_volume = 0.5f;
         }},
        {R"({"camera_style": "cut", "motion": "bouncy", "caption_style": "keywords",
             "sleeve": "hoodie", "texture": "chalk"})",
         [](Project& p) {
             p.camera_style = CameraStyle::Cut;
             p.motion = Motion::Bouncy;
             p.caption_style = CaptionStyle::Keywords;
             p.sleeve = Sleeve::Hoodie;
             p.texture = Texture::Chalk;
         }},
        {R"({"zoom_out_at_end": false, "click_to_advance": true, "punch_in": false,
             "camera_drift": false, "captions": true, "sfx": true, "left_handed": true,
             "hand_shadow": false, "vignette": false})",
         [](Project& p) {
             p.zoom_out_at_end = false;
             p.click_to_advance = true;
             p.punch_in = false;
             p.camera_drift = false;
             p.captions = true;
             p.sfx = true;
             p.left_handed = true;
             p.hand_shadow = false;
             p.vignette = false;
         }},
        {R"({"hand_look": "cartoon"})", [](Project& p) { p.hand_look = HandLook::Cartoon; }},
        // The look given in the same call wins over the gallery hand's.
        {R"({"hand_asset": "twemoji", "hand_look": "classic"})",
         [](Project& p) {
             p.hand_asset = "twemoji";
             p.hand_look = HandLook::Classic;
         }},
        {R"({"hand_look": "classic", "hand_photo": {"path": "me.png"}})",
         [](Project& p) {
             // The opposite of the gallery hand above: a photo given in the call sets the look to
             // Photo even though the call asks for classic.
             p.hand_photo = HandPhoto{.path = "me.png", .tip = {0.08f, 0.08f}, .scale = 1.0f};
             p.hand_look = HandLook::Photo;
         }},
        {R"({"hand_asset": "photo-marker"})",
         [](Project& p) {
             // Choosing a gallery hand alone switches the look to Asset. The old photo stays in
             // the project, since this change doesn't touch it.
             p.hand_asset = "photo-marker";
             p.hand_look = HandLook::Asset;
         }},
        {R"({"hand_photo": {"path": "me.png"}})",
         [](Project& p) {
             p.hand_photo = HandPhoto{.path = "me.png", .tip = {0.08f, 0.08f}, .scale = 1.0f};
             p.hand_look = HandLook::Photo;
         }},
        {R"({"hand_photo": {"path": "me.png", "tip": [0.3]}})",
         [](Project& p) {
             // A tip needs both numbers. With one, the whole tip falls back to 0.08, 0.08 and the
             // 0.3 is not kept.
             p.hand_photo = HandPhoto{.path = "me.png", .tip = {0.08f, 0.08f}, .scale = 1.0f};
             p.hand_look = HandLook::Photo;
         }},
        {R"({"hand_photo": {"path": "", "tip": [0.3, "0.5"], "scale": "2"}})",
         [](Project& p) {
             // Numbers written as text are taken inside the photo too: "0.5" becomes the tip's
             // second coordinate and "2" the scale. In the two rows below, null and an object
             // without a path both clear the photo but leave the look at Realistic.
             p.hand_photo = HandPhoto{.path = "", .tip = {0.3f, 0.5f}, .scale = 2.0f};
             p.hand_look = HandLook::Photo;
         }},
        {R"({"hand_photo": null})", [](Project& p) { p.hand_photo.reset(); }},
        {R"({"hand_photo": {"scale": 2}})", [](Project& p) { p.hand_photo.reset(); }},
        // The composer's tempo goes with the music it was made for, so nothing is beat-synced.
        {R"({"music": "", "beat_sync": true})",
         [](Project& p) {
             p.music.reset();
             p.music_bpm.reset();
             p.beat_sync = true;
         }},
        {R"({"music": "other.ogg"})",
         [](Project& p) {
             p.music = "other.ogg";
             p.music_bpm.reset();
         }},
    };
    // A refused call ends the test at once, since there is no reply to look into, while a wrong
    // result is only noted and the remaining rows still run.
    for (const Case& c : cases) {
        McpSession session = saved_session();
        const auto reply = test::call_with(session, "set_scene", c.args);
        ASSERT_TRUE(reply.has_value()) << c.args << ": " << reply.error();
        Project want = scene_project();
        c.change(want);
        EXPECT_EQ(saved_project(session), want) << c.args;
        // The count is in the reply even though no row asks for tightening, and it is then 0.
        EXPECT_EQ(reply->at("tightened_voice_pauses"), 0) << c.args;
        EXPECT_EQ(reply->at("title"), want.title) << c.args;
    }
}

TEST_F(SceneToolTest, AnUnknownWordFailsAndChangesNothing) {
    // The message is compared in full, so the option words and their order are pinned here: adding
    // an option to the tool means changing its row.
    struct Case {
        const char* args;
        const char* message;
    };
    // Several rows put a valid title, background or shape beside the bad word, to show that a call
    // is kept whole or not at all. These words are matched exactly: "Flow" fails on its capital
    // and " pop" on its space, whereas shape accepts " Tall " in a later test.
    const Case cases[] = {
        {R"({"title": "New", "background": "#000000", "hand": "Marker"})",
         "Unknown hand 'Marker'. Options: marker, pencil, chalk, brush_pen, none"},
        {R"({"shape": "oval"})", "Unknown shape 'oval'. Use wide, tall or square."},
        {R"({"voice_pacing": "Flow"})", "Unknown voice_pacing 'Flow'. Options: flow, wait"},
        {R"({"hand_asset": "robot"})",
         "Unknown hand 'robot'. Options: photo-marker, soft3d-light, soft3d-medium-light, "
         "soft3d-medium, soft3d-medium-dark, soft3d-dark, soft3d-yellow, flat-yellow, twemoji, "
         "openmoji"},
        {R"({"camera_style": "zoom"})", "Unknown camera_style 'zoom'. Options: swoop, smooth, cut"},
        {R"({"title": "New", "shape": "tall", "motion": "wobbly"})",
         "Unknown motion 'wobbly'. Options: calm, lively, bouncy"},
        {R"({"caption_style": " pop"})",
         "Unknown caption_style ' pop'. Options: auto, karaoke, pop, keywords"},
        {R"({"hand_look": "Cartoon"})",
         "Unknown hand_look 'Cartoon'. Options: classic, gallery, shaded, cartoon, custom"},
        {R"({"sleeve": "cape"})",
         "Unknown sleeve 'cape'. Options: blue_shirt, white_shirt, suit, hoodie, bare_arm"},
        {R"({"texture": "wood", "tighten_voice_pauses": true})",
         "Unknown texture 'wood'. Options: paper, clean, chalk"},
        // Not a colour, and no step of the call is kept.
        {R"({"background": "#12345", "hand": "chalk"})",
         "background must be a colour: #rrggbb, [r, g, b] with each 0-255, or a board's name "
         "(Whiteboard, Paper, Chalkboard, Blackboard, Blueprint)."},
        {R"({"title": "New", "background": "blue"})",
         "background must be a colour: #rrggbb, [r, g, b] with each 0-255, or a board's name "
         "(Whiteboard, Paper, Chalkboard, Blackboard, Blueprint)."},
    };
    for (const Case& c : cases) {
        McpSession session = saved_session();
        // Taken after the session has been set up and before the call, so the comparison at the
        // end covers the file's text and not just the project it describes.
        const std::string saved = test::read_file(file);
        const auto reply = test::call_with(session, "set_scene", c.args);
        ASSERT_FALSE(reply.has_value()) << c.args;
        EXPECT_EQ(reply.error(), c.message) << c.args;
        EXPECT_EQ(session.project, scene_project()) << c.args;
        EXPECT_EQ(test::read_file(file), saved) << c.args;
    }
}

TEST_F(SceneToolTest, TighteningShortensOnlyRecordedPausesAboveFourFifthsOfASecond) {
    McpSession session = saved_session();
    const auto reply = test::call_with(session, "set_scene", R"({"tighten_voice_pauses": true})");
    ASSERT_TRUE(reply.has_value()) << reply.error();
    // Only item 0 is both recorded and above 0.8, and its pause goes from 1.2 to 0.6.
    EXPECT_EQ(reply->at("tightened_voice_pauses"), 1);
    const Project got = saved_project(session);
    std::vector<float> pauses;
    for (const Element& item : got.elements)
        pauses.push_back(item.pause_secs);
    // 0.8 is not above 0.8, and the fourth item's narration has no clip.
    EXPECT_EQ(pauses, (std::vector<float>{0.6f, 0.8f, 0.5f, 1.5f}));

    // Runs on the already tightened project: false must act like leaving the argument out, neither
    // shortening further nor bringing the old pause back.
    const auto off = test::call_with(session, "set_scene", R"({"tighten_voice_pauses": false})");
    ASSERT_TRUE(off.has_value()) << off.error();
    EXPECT_EQ(off->at("tightened_voice_pauses"), 0);
    EXPECT_EQ(session.project, got);
}

// A pause an agent sets holds its shot: it is saved as chosen, the review takes it for no
// leftover of voice fitting and tightening keeps it.
TEST_F(SceneToolTest, APauseSetOnPurposeSurvivesTighteningAndTheReview) {
    Project flowing = scene_project();
    flowing.voice_pacing = VoicePacing::Flow;
    McpSession session = saved_session(flowing);
    // Item 0 is the one tightening would otherwise shorten, as it is recorded and 4 is well above
    // 0.8. A count of 0 further down therefore comes from the pause being held.
    const auto set = test::call_with(session, "update_element", R"({"index": 0, "pause_secs": 4})");
    ASSERT_TRUE(set.has_value()) << set.error();
    EXPECT_TRUE(saved_project(session).elements[0].pause_held);

    const auto review = test::call_with(session, "review_production", "{}");
    ASSERT_TRUE(review.has_value()) << review.error();
    // The review may raise other issues about this scene; only the one about voice fitting would
    // be wrong here.
    for (const json& issue : review->at("issues"))
        EXPECT_EQ(issue["message"].get<std::string>().find("older voice fitting"),
                  std::string::npos)
            << issue;

    const auto tightened =
        test::call_with(session, "set_scene", R"({"tighten_voice_pauses": true})");
    ASSERT_TRUE(tightened.has_value()) << tightened.error();
    EXPECT_EQ(tightened->at("tightened_voice_pauses"), 0);
    EXPECT_EQ(saved_project(session).elements[0].pause_secs, 4.0f);
}

TEST_F(SceneToolTest, ShapeWordsRefitEveryShotWithTheProjectsFonts) {
    const Project tall = reframe_with_fonts(scene_project(), Shape::Tall);
    // Makes sure the refit really moves the first shot. Otherwise the comparisons below would hold
    // for its camera even if the tool only stored the new shape.
    ASSERT_NE(tall.elements[0].camera, scene_project().elements[0].camera);
    // Shape words are trimmed and matched in any case, and a ratio names the same shape as its
    // word.
    for (const char* args : {R"({"shape": " Tall "})", R"({"shape": "9:16"})"}) {
        McpSession session = saved_session();
        const auto reply = test::call_with(session, "set_scene", args);
        ASSERT_TRUE(reply.has_value()) << args << ": " << reply.error();
        EXPECT_EQ(saved_project(session), tall) << args;
        EXPECT_EQ(reply->at("shape"), "tall") << args;

        // A third name for the shape the project already has. Asking again must leave the shots
        // where the first refit put them and not shift them a second time.
        const auto again = test::call_with(session, "set_scene", R"({"shape": "portrait"})");
        ASSERT_TRUE(again.has_value()) << again.error();
        EXPECT_EQ(saved_project(session), tall) << args;
    }
}

// The refit keeps the changes made before it in the call, and the later steps work on its result.
TEST_F(SceneToolTest, TheRefitKeepsEarlierStepsAndLaterOnesSeeIt) {
    McpSession session = saved_session();
    const auto reply = test::call_with(
        session, "set_scene",
        R"({"tighten_voice_pauses": true, "shape": "square", "background": "Chalkboard"})");
    ASSERT_TRUE(reply.has_value()) << reply.error();
    Project want = scene_project();
    // The colour the board name Chalkboard stands for. It is dark enough to swap the ink, as black
    // does.
    want.background = {38, 66, 52};
    for (Element& item : want.elements) {
        if (item.color == dark_ink) item.color = light_ink;
    }
    // The expected project is built as background, then shape, then pauses, though the call lists
    // them the other way round: the order of the arguments is not the order of the steps.
    want = reframe_with_fonts(want, Shape::Square);
    want.elements[0].pause_secs = 0.6f;
    EXPECT_EQ(saved_project(session), want);
    EXPECT_EQ(reply->at("tightened_voice_pauses"), 1);
}

TEST_F(SceneToolTest, BeatSyncMovesDrawStartsOntoTheComposersBeats) {
    McpSession session = saved_session();
    const auto reply = test::call_with(session, "set_scene", R"({"beat_sync": true})");
    ASSERT_TRUE(reply.has_value()) << reply.error();
    Project want = scene_project();
    want.beat_sync = true;
    // The expected timing comes from the same function, so this test pins that set_scene applies
    // it and not how it works out the beats. At 125 beats a minute a beat lasts 60 / 125 = 0.48 s.
    // The ASSERT below guards against a scene that already sits on the beat, where the comparison
    // would prove nothing about timing.
    sync_to_beat(want);
    ASSERT_NE(want.elements, scene_project().elements);  // the second item starts 0.12 s early
    EXPECT_EQ(saved_project(session), want);
}

// An SVG gallery hand fetches the vector engine when none is loaded; the fetch failing (here
// curl fails at once) is never reported. The PNG photo hand needs no engine.
TEST_F(SceneToolTest, AnSvgGalleryHandFetchesTheEngineSilently) {
    // Read before any call, because the outcome depends on it: with an engine already loaded no
    // hand may fetch, and without one the SVG hand must.
    const bool engine_before = thorvg_loaded();
    // The log exists only once the script has run, so a missing file means no fetch.
    const auto fetches = [&] { return fs::exists(curl_log) ? test::read_file(curl_log) : ""; };
    // The PNG hand goes first, while the log must still be empty. After the SVG hand it could no
    // longer be told apart from that hand's fetch.
    for (const char* hand : {"photo-marker", "soft3d-dark"}) {
        McpSession session = saved_session();
        const auto reply = test::call_with(session, "set_scene", json{{"hand_asset", hand}}.dump());
        ASSERT_TRUE(reply.has_value()) << hand << ": " << reply.error();
        EXPECT_EQ(saved_project(session).hand_asset, hand);
        // The string_view makes this compare characters; two const char pointers would compare
        // addresses.
        if (engine_before || hand == std::string_view("photo-marker")) {
            EXPECT_EQ(fetches(), "") << hand;
        }
    }
    if (!engine_before) {
        const std::string fetched = fetches();
        EXPECT_NE(fetched.find("https://pypi.org/pypi/thorvg-python/json"), std::string::npos)
            << fetched;
        // Each run of the script writes one line, so a first newline that is also the last
        // character means exactly one run. On an empty log both sides come to npos and agree, so
        // it is the check above that notices a fetch that never happened.
        EXPECT_EQ(fetched.find('\n'), fetched.size() - 1) << "one fetch: " << fetched;
    }
}

}  // namespace
}  // namespace tav
