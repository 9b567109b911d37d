// The inspector's Animation, Camera, Voice-over and Order sections and the exit dial, drawn
// headless: their texts as ImGui logs them, their widgets clicked by label or by pointer.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "ai/model_catalogue.h"
#include "app/inspector_actions.h"
#include "app/inspector_rules.h"
#include "gfx/recording.h"
#include "model/enum_words.h"
#include "panels/animation_section.h"
#include "panels/camera_section.h"
#include "panels/exit_dial.h"
#include "panels/order_section.h"
#include "panels/ui_look.h"
#include "panels/voice_over_section.h"
#include "tests/panels/headless_ui.h"

namespace tav {
namespace {

// The combo list open in the current frame.
constexpr const char* open_combo_list = "##Combo_00";

// An element with nothing but its kind set. The tests lean on the defaults of the rest: the Draw
// entrance, no emphasis and an exit of Stay.
Element motion_item(Kind kind) {
    Element element;
    element.kind = std::move(kind);
    return element;
}

// A narration with words, model and voice but no clip made yet: its audio, length and offset stay
// at their defaults.
Narration script(std::string_view text, std::string_view model, std::string_view voice) {
    Narration narration;
    narration.text = text;
    narration.model = model;
    narration.voice = voice;
    return narration;
}

// The sections drawn headless, with their combo lists and widgets reached by label.
struct MotionSections {
    test::HeadlessUi ui;

    // Clicks the widget `label` of the grid `grid`, or of the item's own ID scope, in the next
    // frame, as the keyboard would.
    static void activate_in_grid(const char* grid, std::string_view label) {
        // The ID is worked out from the scope and the label, so both must match what the section
        // uses; an ID that no widget has activates nothing.
        ImGui::ActivateItem(in_grid(grid, label));
    }
    static void activate_in_item(const Element& element, std::string_view label) {
        ImGui::ActivateItem(in_item(element, label));
    }

    // Opens the combo `open` of the grid `grid` and chooses `entry`.
    template <typename Body>
    void choose(const char* grid, std::string_view open, std::string_view entry, Body body) {
        // The activation is passed as a function because it looks up the panel's window, which
        // exists only once choose_by has drawn its first frame.
        choose_by([&] { activate_in_grid(grid, open); }, entry, body);
    }
    // The same for the combo `open` among the item's own widgets.
    template <typename Body>
    void choose_in_item(const Element& element, std::string_view open, std::string_view entry,
                        Body body) {
        choose_by([&] { activate_in_item(element, open); }, entry, body);
    }
    // Plays a choice over four frames. The first makes the widgets exist, the second acts on
    // `open` and creates the list's window, the third acts on the entry, and the last draws the
    // section with the new value. ImGui carries out an activation in the frame after it was asked
    // for, so no two of these steps can share a frame.
    template <typename Open, typename Body>
    void choose_by(Open open, std::string_view entry, Body body) {
        ui.frame(body);
        open();
        ui.frame(body);
        test::HeadlessUi::activate(entry, open_combo_list);
        ui.frame(body);
        ui.frame(body);
    }

    // The entries of the combo list that shows `preview` on its button, once opened.
    template <typename Body>
    std::vector<std::string> listed(const char* grid, std::string_view open,
                                    std::string_view preview, Body body) {
        ui.frame(body);
        activate_in_grid(grid, open);
        ui.frame(body);
        // Logged in a frame after the list has opened. The end of a popup ends ImGui's log, so
        // what follows the combo's button in it is the list's entries.
        const std::string log = ui.logged_texts(body);
        const std::string button = "{ " + std::string(preview) + " }";
        const std::size_t at = log.find(button);
        // Without the expected preview there is no telling where the entries start; the empty
        // result then fails the caller's comparison.
        if (at == std::string::npos) return {};
        std::vector<std::string> entries;
        std::size_t start = at + button.size();
        while (start < log.size()) {
            // The last line may have no line break, so it runs to the end of the log; `start` then
            // lands past the end and the loop stops.
            std::size_t end = log.find('\n', start);
            if (end == std::string::npos) end = log.size();
            std::string line = log.substr(start, end - start);
            // Takes off the indentation. On a line of nothing but spaces the search gives npos,
            // the whole line is erased, and the check below skips it.
            line.erase(0, line.find_first_not_of(' '));
            if (!line.empty()) entries.push_back(line);
            start = end + 1;
        }
        return entries;
    }

    // The items met going down the window at `x`.
    template <typename Body>
    std::vector<test::MetItem> down_at(float x, Body body) {
        // The x picks the column: a grid's value widgets lie further right than the buttons at the
        // left edge, so callers pass different ones.
        return ui.items_along({x, 0.0f}, {x, 400.0f}, body);
    }

    // The middle of the item `id` among `met`.
    static Vec2 middle_of(const std::vector<test::MetItem>& met, ImGuiID id) {
        // A missing item fails the test without stopping it, and the point given back lies away
        // from the panel so that later clicks do not hit some other widget.
        const auto found = std::ranges::find(met, id, &test::MetItem::id);
        EXPECT_NE(found, met.end());
        return found == met.end() ? test::HeadlessUi::away : found->middle();
    }

    // Whether the item under `at` is disabled.
    template <typename Body>
    bool disabled_at(Vec2 at, Body body) {
        // ImGui keeps the hovered item's disabled state for the current frame, so it is read right
        // after the frame that hovers and before the next one replaces it.
        ui.frame(at, false, body);
        const bool disabled = ImGui::GetCurrentContext()->HoveredIdDisabled;
        ui.frame(body);
        return disabled;
    }

    // Hashes the label with the grid's ID as its seed, as ImGui does for a widget inside that
    // scope. The label goes through ui_text first, since the ID comes from the converted text. The
    // window must have been drawn before, because the lookup gives null otherwise and is not
    // checked.
    static ImGuiID in_grid(const char* grid, std::string_view label) {
        ImGuiWindow* window = ImGui::FindWindowByName("panel");
        return ImHashStr(ui_text(label), 0, window->GetIDNoKeepAlive(grid));
    }
    static ImGuiID in_window(std::string_view label) {
        return ImGui::FindWindowByName("panel")->GetIDNoKeepAlive(ui_text(label));
    }
    // The scope here is the element's number. The cast picks the overload that hashes an int,
    // which gives another ID than hashing the number as text would.
    static ImGuiID in_item(const Element& element, std::string_view label) {
        ImGuiWindow* window = ImGui::FindWindowByName("panel");
        return ImHashStr(ui_text(label), 0, window->GetIDNoKeepAlive(static_cast<int>(element.id)));
    }
};

// Compares the opened list with the table of reveal words less those left out for the kind, order
// included. The expected list follows the table by itself, so the written count is what notices a
// reveal added to or dropped from it: 18 words less 1, 3 or 4 give 17, 15 and 14.
TEST(AnimationSection, TheEntranceListOffersTheRevealsOfTheItemsKind) {
    const std::set<Reveal> letters{Reveal::Typewriter, Reveal::WordByWord, Reveal::Cascade};
    const struct {
        const char* name;
        Kind kind;
        std::set<Reveal> left_out;
        std::size_t count;
    } cases[] = {
        {"text", Text{"Hi", 64, "Clean"}, {Reveal::Stages}, 17},
        {"picture", Image{"/photos/cat.png", 400, 300}, letters, 15},
        {"card", Web{Card{"chart"}, 900}, letters, 15},
        {"drawing",
         Drawing{"Rocket"},
         {Reveal::Stages, Reveal::Typewriter, Reveal::WordByWord, Reveal::Cascade},
         14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MotionSections run;
        Element element = motion_item(c.kind);
        const auto body = [&] { animation_section(element, run.ui.ctx); };
        std::vector<std::string> expected;
        for (const EnumWord<Reveal>& row : REVEAL_WORDS)
            if (!c.left_out.contains(row.value)) expected.emplace_back(row.label);
        // "Draw by hand" is the label of the default entrance, which the closed combo shows.
        const std::vector<std::string> listed =
            run.listed("motion_grid", "##entrance", "Draw by hand", body);
        EXPECT_EQ(listed.size(), c.count);
        EXPECT_EQ(listed, expected);
    }
}

TEST(AnimationSection, AnEntranceNotOfferedForTheKindStillShowsItsLabel) {
    MotionSections run;
    Element element = motion_item(Drawing{"Rocket"});
    // Letter reveals are left out of a drawing's list, yet an item can still hold one. The combo's
    // label therefore has to come from the value and not from the entries on offer.
    element.reveal = Reveal::Typewriter;
    const std::string texts = run.ui.logged_texts([&] { animation_section(element, run.ui.ctx); });
    EXPECT_TRUE(test::logged_has(texts, "{ Typewriter (letter by letter) }")) << texts;
}

// A row names all three fields after the choice, so a combo that wrote to a neighbour's field as
// well would fail too.
TEST(AnimationSection, ChoosingAnEntryWritesItsField) {
    const struct {
        const char* combo;
        const char* entry;
        Reveal reveal;
        Emphasis emphasis;
        Exit exit;
    } cases[] = {
        {"##entrance", "Pop (bouncy)", Reveal::Pop, Emphasis::None, Exit::Stay},
        {"##emphasis", "Hand-drawn circle", Reveal::Draw, Emphasis::Circle, Exit::Stay},
        {"##exit", "Shrink away", Reveal::Draw, Emphasis::None, Exit::ShrinkOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        MotionSections run;
        Element element = motion_item(Drawing{"Rocket"});
        run.choose("motion_grid", c.combo, c.entry,
                   [&] { animation_section(element, run.ui.ctx); });
        EXPECT_EQ(element.reveal, c.reveal);
        EXPECT_EQ(element.emphasis, c.emphasis);
        EXPECT_EQ(element.exit, c.exit);
    }
}

TEST(AnimationSection, TheExitAngleRowShowsOnlyForTheAngledExitAndItsAngleIsKept) {
    MotionSections run;
    Element element = motion_item(Drawing{"Rocket"});
    element.exit = Exit::SlideOutAngle;
    element.exit_angle = 120.0f;
    const auto body = [&] { animation_section(element, run.ui.ctx); };
    std::string texts = run.ui.logged_texts(body);
    // ImGui logs a bar between table cells and braces around a value box, so this matches the
    // label and its value in one row.
    EXPECT_TRUE(test::logged_has(texts, "| Exit angle | { 120° }")) << texts;

    // The list scrolls to the current exit; entries out of its view take no clicks.
    run.choose("motion_grid", "##exit", "Wipe away", body);
    EXPECT_EQ(element.exit, Exit::Erase);
    texts = run.ui.logged_texts(body);
    EXPECT_FALSE(test::logged_has(texts, "Exit angle")) << texts;
    // Leaving the angled exit hides the row but does not reset the angle, so it is still there
    // when that exit is chosen again.
    EXPECT_EQ(element.exit_angle, 120.0f);
}

TEST(AnimationSection, DurationsDraggedFarStopAtTheirEnds) {
    const struct {
        const char* id;
        float Element::*field;
        float most;
    } cases[] = {
        {"##move_secs", &Element::move_secs, 10.0f},
        {"##draw_secs", &Element::draw_secs, 30.0f},
        {"##pause_secs", &Element::pause_secs, 30.0f},
    };
    MotionSections run;
    Element element = motion_item(Drawing{"Rocket"});
    const auto body = [&] { animation_section(element, run.ui.ctx); };
    run.ui.frame(body);
    // The places are taken once for the three rows, as dragging a value moves none of them. The
    // column at 150 runs through the value boxes.
    const std::vector<test::MetItem> met = run.down_at(150.0f, body);
    const auto drag = [&](Vec2 from, float by) {
        // Half a second apart, so that two presses make no double click.
        for (int k = 0; k < 30; ++k)
            run.ui.frame(body);
        // The press is held still for a frame so that the box is active before the pointer moves;
        // the movement then counts as a drag of it.
        run.ui.frame(from, true, body);
        run.ui.frame(from, true, body);
        run.ui.frame(from + Vec2{by, 0.0f}, true, body);
        run.ui.frame(from + Vec2{by, 0.0f}, false, body);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const Vec2 middle =
            MotionSections::middle_of(met, MotionSections::in_grid("timing_grid", c.id));
        // 3000 pixels go far beyond the range either way, so the value has to stop exactly at its
        // limit: first the most, then from there down to zero.
        drag(middle, 3000.0f);
        EXPECT_EQ(element.*c.field, c.most);
        drag(middle, -3000.0f);
        EXPECT_EQ(element.*c.field, 0.0f);
    }
}

// Reads the recorded shapes: one circle for the ring, then three segments, the shaft first and the
// two head strokes after it. With y growing downwards, 90° points down and 270° up.
TEST(ExitDial, PaintsTheRingAndAnArrowWithItsHeadAlongTheAngle) {
    const gfx::Rect box{{100.0f, 40.0f}, {126.0f, 66.0f}};
    const Vec2 centre{113.0f, 53.0f};
    // At 45° an arrow 10 long reaches 10 / √2, about 7.07, along both axes, so its tip lies near
    // {120.07, 60.07}.
    const float diagonal = 10.0f / std::sqrt(2.0f);
    const struct {
        float angle;
        Vec2 tip;
    } cases[] = {
        {0.0f, {123.0f, 53.0f}},
        {90.0f, {113.0f, 63.0f}},
        {180.0f, {103.0f, 53.0f}},
        {270.0f, {113.0f, 43.0f}},
        {45.0f, centre + Vec2{diagonal, diagonal}},  // down and to the right
    };
    const gfx::Color32 orange = painted_accent;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        gfx::Painter painter(box, 1.0f);
        paint_exit_dial(painter, box, c.angle);

        const auto rings = gfx::shapes_of<gfx::CircleShape>(painter);
        ASSERT_EQ(rings.size(), 1u);
        EXPECT_EQ(rings[0].center, centre);
        EXPECT_EQ(rings[0].radius, 11.0f);
        EXPECT_EQ(rings[0].fill, gfx::transparent);
        EXPECT_EQ(rings[0].stroke, (gfx::Stroke{1.0f, painted_grey}));

        const auto lines = gfx::shapes_of<gfx::SegmentShape>(painter);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].a, centre);
        EXPECT_NEAR(lines[0].b.x, c.tip.x, 1e-4f);
        EXPECT_NEAR(lines[0].b.y, c.tip.y, 1e-4f);
        // Head strokes from the tip, a quarter of the arrow long, 36° either side of backwards.
        const Vec2 backwards = (centre - lines[0].b) / 10.0f;
        float turns = 0.0f;
        for (std::size_t k = 1; k < 3; ++k) {
            EXPECT_EQ(lines[k].a, lines[0].b);
            const Vec2 stroke = lines[k].b - lines[k].a;
            EXPECT_NEAR(length(stroke), 2.5f, 1e-4f);
            EXPECT_NEAR(dot(stroke / 2.5f, backwards), std::cos(36.0f * radians_per_degree), 1e-4f);
            // The cross product's sign tells the side of the shaft a stroke lies on. Strokes on
            // both sides give about +1.47 and -1.47 and cancel out; two on the same side would add
            // up to 2.94 and fail.
            turns += stroke.x * backwards.y - stroke.y * backwards.x;
        }
        EXPECT_NEAR(turns, 0.0f, 1e-4f) << "one stroke to each side";
        for (const gfx::SegmentShape& line : lines)
            EXPECT_EQ(line.stroke, (gfx::Stroke{2.0f, orange}));
    }
}

TEST(ExitDial, AClickOrDragPointsTheAngleFromTheCentreToThePointer) {
    test::HeadlessUi ui;
    float angle = 45.0f;
    bool changed = false;
    Vec2 centre;
    const auto body = [&] {
        // The dial is called first because || would skip it, and so not draw it, once `changed` is
        // true. Keeping the old value lets a change in any frame of a click count.
        changed = exit_dial(angle) || changed;
        // The item rectangle is that of the last widget drawn, so it is read straight after the
        // dial.
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        centre = {(min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f};
    };
    // Draws the dial once to learn its centre, which the clicks are measured from.
    ui.frame(body);
    const struct {
        Vec2 offset;
        float angle;
    } clicks[] = {
        {{0.0f, -8.0f}, 270.0f},  // straight up
        {{-8.0f, 0.0f}, 180.0f},  // left
        {{0.0f, 8.0f}, 90.0f},    // below
        {{8.0f, 0.0f}, 0.0f},     // right
        {{5.0f, 5.0f}, 45.0f},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.angle);
        changed = false;
        ui.click(centre + c.offset, body);
        EXPECT_EQ(angle, c.angle);
        EXPECT_TRUE(changed);
    }

    // A drag keeps pointing while the pointer leaves the dial.
    ui.frame(centre + Vec2{8.0f, 0.0f}, true, body);
    // The pointer is up and to the left by equal amounts, which is 180 + 45 = 225°: angles run
    // from 0 up to 360 and are not negative.
    ui.frame(centre + Vec2{-30.0f, -30.0f}, true, body);
    EXPECT_EQ(angle, 225.0f);
    ui.frame(centre + Vec2{0.0f, 60.0f}, true, body);
    EXPECT_EQ(angle, 90.0f);
    ui.frame(centre + Vec2{0.0f, 60.0f}, false, body);
    // Cleared after the release, so that a change seen below could come only from the hovering.
    changed = false;
    ui.frame(centre + Vec2{30.0f, 30.0f}, false, body);
    EXPECT_EQ(angle, 90.0f) << "hovering alone changes nothing";
    EXPECT_FALSE(changed);
}

// An item's own camera is absent while it is framed automatically. Choosing an own view fills it
// from the board's present view if it has none, whereas the board view button overwrites it each
// time.
TEST(CameraSection, MyOwnViewIsCapturedOnceAndTheBoardViewReplacesIt) {
    test::HeadlessUi ui;
    Element element = motion_item(Drawing{"Rocket"});
    Vec2 view_centre{120.0f, -40.0f};
    float view_zoom = 1.5f;
    std::string_view action;
    // The view is captured by reference, so moving it below reaches the section in the next frame,
    // as panning the board would.
    const auto body = [&] { camera_section(element, view_centre, view_zoom, action); };
    const auto click = [&](std::string_view label) {
        ui.frame(body);
        test::HeadlessUi::activate(label);
        ui.frame(body);
    };
    click("Use my own view");
    ASSERT_TRUE(element.camera.has_value());
    EXPECT_EQ(*element.camera, (Camera{{120.0f, -40.0f}, 1.5f}));

    // The board has moved on, but the item already has a view, and choosing the same option again
    // must not overwrite it.
    view_centre = {-300.0f, 200.0f};
    view_zoom = 0.5f;
    click("Use my own view");
    EXPECT_EQ(*element.camera, (Camera{{120.0f, -40.0f}, 1.5f})) << "the first view stays";

    click("📷 Use board view");
    EXPECT_EQ(*element.camera, (Camera{{-300.0f, 200.0f}, 0.5f}));

    click("Frame it automatically");
    EXPECT_FALSE(element.camera.has_value());
    // With no camera set, the button creates one, so it does not depend on an own view having been
    // chosen before.
    click("📷 Use board view");
    EXPECT_EQ(*element.camera, (Camera{{-300.0f, 200.0f}, 0.5f}));

    // The clicks so far wrote to the element directly; showing the view is asked of the caller
    // through `action`.
    EXPECT_TRUE(action.empty());
    click("👁 Show");
    EXPECT_EQ(action, inspector_action::show);
}

// No narration, an empty one, and one with no words in the built-in voice all mean the same, so
// the section leaves the element without any after drawing it.
TEST(VoiceOverSection, AnItemLeftUntouchedHasNoNarrationAfterward) {
    const struct {
        const char* name;
        std::optional<Narration> narration;
    } cases[] = {
        {"none", std::nullopt},
        {"empty", Narration{}},
        {"computer voice", script("", "system", "default")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MotionSections run;
        Element element = motion_item(Drawing{"Rocket"});
        element.narration = c.narration;
        std::string_view action;
        const std::string texts = run.ui.logged_texts([&] { voice_over_section(element, action); });
        EXPECT_TRUE(test::logged_has(texts, "{ Computer voice (built in) }")) << texts;
        EXPECT_FALSE(element.narration.has_value());
    }
}

TEST(VoiceOverSection, ChoosingAnotherVoiceModelKeepsAnEmptyNarrationWithIt) {
    MotionSections run;
    Element element = motion_item(Drawing{"Rocket"});
    std::string_view action;
    // With no words yet, a model other than the built-in one is still worth keeping, so the
    // narration stays. The new model brings its own voice, here af_heart.
    run.choose_in_item(element, "##voice_model", "Kokoro 82M",
                       [&] { voice_over_section(element, action); });
    ASSERT_TRUE(element.narration.has_value());
    EXPECT_EQ(element.narration->model, "kokoro");
    EXPECT_EQ(element.narration->voice, "af_heart");
    EXPECT_EQ(element.narration->text, "");

    // The voice list belongs to the model chosen above, so this step needs the first one done on
    // the same element.
    run.choose_in_item(element, "##voice", "af_sarah",
                       [&] { voice_over_section(element, action); });
    EXPECT_EQ(element.narration->voice, "af_sarah");
    EXPECT_TRUE(action.empty());
}

TEST(VoiceOverSection, TheModelAndVoiceBoxesShowWhatTheNarrationNames) {
    const struct {
        const char* model;
        const char* voice;
        const char* model_shown;
        const char* voice_shown;  // null: no voice box
    } cases[] = {
        {"kokoro", "bf_emma", "Kokoro 82M", "bf_emma"},
        {"kitten", "", "Kitten TTS nano 0.8", "Jasper"},  // the first, not written
        {"system", "", "Computer voice (built in)", "default"},
        {"mystery", "af_heart", "Choose a voice", nullptr},
        {"composer", "af_heart", "Choose a voice", nullptr},  // music, not a voice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        MotionSections run;
        Element element = motion_item(Drawing{"Rocket"});
        element.narration = script("Hello", c.model, c.voice);
        std::string_view action;
        const std::string texts = run.ui.logged_texts([&] { voice_over_section(element, action); });
        EXPECT_TRUE(test::logged_has(texts, "{ " + std::string(c.model_shown) + " }")) << texts;
        if (c.voice_shown != nullptr) {
            EXPECT_TRUE(test::logged_has(texts, "{ " + std::string(c.voice_shown) + " }")) << texts;
        } else {
            // The model is not one to speak with, so the stored voice must not be shown, though
            // the check below wants it kept.
            EXPECT_FALSE(test::logged_has(texts, c.voice)) << texts;
        }
        EXPECT_EQ(element.narration->voice, c.voice);
    }
}

TEST(VoiceOverSection, MakeVoiceOverWantsWordsBesidesWhiteSpace) {
    const struct {
        const char* text;
        bool enabled;
    } cases[] = {{"", false}, {" \n\t ", false}, {"Hello there", true}, {"  x ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MotionSections run;
        Element element = motion_item(Drawing{"Rocket"});
        element.narration = script(c.text, "kokoro", "af_heart");
        std::string_view action;
        const auto body = [&] { voice_over_section(element, action); };
        run.ui.frame(body);
        const std::vector<test::MetItem> met = run.down_at(20.0f, body);
        // The button's middle is found by its ID and not by a fixed place, as the widgets above it
        // decide how far down it lies.
        const Vec2 button =
            MotionSections::middle_of(met, MotionSections::in_item(element, "🎤 Make voice-over"));
        EXPECT_EQ(run.disabled_at(button, body), !c.enabled);
        run.ui.click(button, body);
        // An empty action means that nothing was asked for, which is what a click on the disabled
        // button must leave.
        EXPECT_EQ(action, c.enabled ? inspector_action::narrate : std::string_view());
        // The keyboard reaches a disabled button in ImGui: the words decide all the same.
        action = {};
        MotionSections::activate_in_item(element, "🎤 Make voice-over");
        run.ui.frame(body);
        EXPECT_EQ(action, c.enabled ? inspector_action::narrate : std::string_view());
    }
}

// Removing is done by the section itself on the element, with no action for the caller. The clip
// and its length go together, while the words, model, voice and offset stay for making a new one.
TEST(VoiceOverSection, RemoveDropsTheClipAndKeepsTheRest) {
    MotionSections run;
    Element element = motion_item(Drawing{"Rocket"});
    const Narration made{.text = "Three, two, one.",
                         .model = "kokoro",
                         .voice = "bf_emma",
                         .audio = "/media/narration-3.wav",
                         .secs = 3.44f,
                         .offset = -1.5f};
    element.narration = made;
    std::string_view action;
    const auto body = [&] { voice_over_section(element, action); };
    std::string texts = run.ui.logged_texts(body);
    // The length is shown to one decimal, so 3.44 reads as 3.4.
    EXPECT_TRUE(test::logged_has(texts, "✔ 3.4 s")) << texts;
    EXPECT_TRUE(test::logged_has(texts, "{ -1.5 s }")) << texts;

    MotionSections::activate_in_item(element, "Remove");
    run.ui.frame(body);
    ASSERT_TRUE(element.narration.has_value());
    // Built from the original with two fields cleared, so the comparison also catches any other
    // field that changed.
    Narration expected = made;
    expected.audio.reset();
    expected.secs = 0.0f;
    EXPECT_EQ(*element.narration, expected);
    texts = run.ui.logged_texts(body);
    EXPECT_FALSE(test::logged_has(texts, "✔")) << texts;
    EXPECT_FALSE(test::logged_has(texts, "Remove")) << texts;
    EXPECT_TRUE(action.empty());
}

// Earlier needs an item before this one and Later one after it: the first of three can only go
// later, the last only earlier, and a lone item neither way.
TEST(OrderSection, EarlierAndLaterAreEnabledAwayFromTheirEnds) {
    const struct {
        std::size_t index;
        std::size_t count;
        bool earlier;
        bool later;
    } cases[] = {
        {0, 1, false, false}, {0, 3, false, true}, {1, 3, true, true}, {2, 3, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " of " << c.count);
        MotionSections run;
        std::string_view action;
        const auto body = [&] { order_section(c.index, c.count, action); };
        run.ui.frame(body);
        // Going down near the left edge meets one button in each of the two rows. The first row's
        // height then serves for a walk to the right, which finds both Earlier and Later.
        const std::vector<test::MetItem> rows = run.down_at(12.0f, body);
        ASSERT_EQ(rows.size(), 2u);
        const std::vector<test::MetItem> met =
            run.ui.items_along({0.0f, rows[0].middle().y}, {400.0f, rows[0].middle().y}, body);
        const struct {
            const char* label;
            bool enabled;
            std::string_view word;
        } buttons[] = {{"◀ Earlier", c.earlier, inspector_action::up},
                       {"Later ▶", c.later, inspector_action::down}};
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.label);
            const Vec2 at = MotionSections::middle_of(met, MotionSections::in_window(b.label));
            EXPECT_EQ(run.disabled_at(at, body), !b.enabled);
            // Cleared before each way of pressing, so that a word left by the pointer cannot pass
            // for one set by the keyboard.
            action = {};
            run.ui.click(at, body);
            EXPECT_EQ(action, b.enabled ? b.word : std::string_view());
            action = {};
            // Activation by the keyboard can reach a disabled button, so the section has to refuse
            // the word itself and not rely on the button being greyed out.
            test::HeadlessUi::activate(b.label);
            run.ui.frame(body);
            EXPECT_EQ(action, b.enabled ? b.word : std::string_view());
        }
    }
}

TEST(OrderSection, DuplicateAndDeleteSetTheirWords) {
    const struct {
        const char* label;
        std::string_view word;
    } cases[] = {{"Duplicate", inspector_action::dup}, {"🗑 Delete", inspector_action::del}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::HeadlessUi ui;
        std::string_view action;
        // A lone item has nowhere to move, yet duplicating and deleting it must still work.
        const auto body = [&] { order_section(0, 1, action); };
        ui.frame(body);
        test::HeadlessUi::activate(c.label);
        ui.frame(body);
        EXPECT_EQ(action, c.word);
    }
}

}  // namespace
}  // namespace tav
