/*
 * Checks the templates window from its parts up to the whole: the list of templates, the row of
 * shapes, the form's fields, the form, and the window itself. The parts report what the user asked
 * for through a TemplateRequests value instead of acting on it, so most tests draw a frame,
 * activate a widget by its label, draw again and read the request. Widgets that carry no readable
 * state are found through ImGui's internals, by the colour of their vertices, their ids or a sweep
 * of the pointer. The closing test runs the real editor, where pressing the button replaces the
 * project and closes the window.
 */
#include "panels/templates_window.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/starter_project.h"
#include "base/vec2_ops.h"
#include "direction/template_table.h"
#include "direction/video_templates.h"
#include "model/shape_texts.h"
#include "panels/panel_window.h"
#include "panels/ui_look.h"
#include "tests/panels/editor_run.h"
#include "tests/panels/floating_window_run.h"
#include "tests/panels/headless_ui.h"

namespace tav {
namespace {

// Lookups by name or id pass these through ui_text first, so that they match what the panel gave
// ImGui.
constexpr std::string_view templates_window_title = "📋 Templates";
constexpr std::string_view templates_make_label = "✨ Make my video";

// The centre of what the covering window painted in the accent fill in the last frame; none
// without any.
std::optional<Vec2> template_accent_centre() {
    const ImGuiWindow* panel = ImGui::FindWindowByName("panel");
    if (panel == nullptr) return std::nullopt;
    std::optional<ImRect> box;
    for (const ImDrawVert& vertex : panel->DrawList->VtxBuffer) {
        if (vertex.col != accent) continue;
        // Starts from the first matching vertex; a default rectangle at the origin would stretch
        // the box to the window's corner.
        if (!box) box = ImRect(vertex.pos, vertex.pos);
        box->Add(vertex.pos);
    }
    if (!box) return std::nullopt;
    return Vec2{box->GetCenter().x, box->GetCenter().y};
}

// One frame of `body` with the pointer resting at `at`: the texts it logged, hover text included,
// and whether the widget under the pointer is the one labelled `label` in the covering window.
struct TemplatePointerRest {
    std::string texts;
    bool on_label = false;
};
template <typename Body>
TemplatePointerRest rest_pointer_on_template(test::HeadlessUi& ui, Vec2 at, std::string_view label,
                                             Body body) {
    ui.frame(at, false, body);  // the window under the pointer is found from the frame before
    // Drops anything logged earlier, so that the result holds the texts of the second frame alone.
    ui.logged.clear();
    ui.frame(at, false, [&] {
        // The log goes to the clipboard, and ui.logged is where its text is read back.
        ImGui::LogToClipboard();
        body();
        ImGui::LogFinish();
    });
    // Zero means that nothing is hovered. The label's id is taken from the covering window's own
    // root, so a widget inside a child window or under a pushed id would not match.
    const ImGuiID hovered = ImGui::GetCurrentContext()->HoveredId;
    return {ui.logged,
            hovered != 0 && hovered == ImGui::FindWindowByName("panel")->GetID(ui_text(label))};
}

TEST(TemplateChoiceList, ListsEveryTemplateAndAsksForTheClickedOne) {
    test::HeadlessUi ui({300, 600});
    TemplateRequests requests;
    const auto list = [&] { template_choice_list("explain", requests); };
    const std::string texts = ui.logged_texts(list);
    // Each search starts where the last match ended, so this proves the order of the titles as
    // well as their presence.
    std::size_t from = 0;
    for (const VideoTemplate& video_template : VIDEO_TEMPLATES) {
        const std::size_t at = texts.find(video_template.title, from);
        ASSERT_NE(at, std::string::npos) << video_template.title << " in order in " << texts;
        from = at + video_template.title.size();
    }
    EXPECT_FALSE(requests.choose);

    // Down the list near the right end of a 210-point button: each button in turn, 26 high.
    const float left = ImGui::GetStyle().WindowPadding.x;
    // One point inside the right edge of a 210-point button, so a button narrower than that would
    // be missed by the sweep.
    const float right = left + 209.0f;
    const std::vector<test::MetItem> met = ui.items_along({right, 0}, {right, 600}, list);
    // One item met per template shows that nothing else in the list reacts to the pointer there.
    ASSERT_EQ(met.size(), VIDEO_TEMPLATES.size());
    for (const test::MetItem& item : met)
        // Whole-point steps meet a 26-point button at 25 or 26 points.
        EXPECT_GT(item.last.y - item.first.y + 1.0f, 24.0f);

    // The first, one from the middle and the last stand for the whole list.
    for (const VideoTemplate& video_template :
         {VIDEO_TEMPLATES.front(), VIDEO_TEMPLATES[5], VIDEO_TEMPLATES.back()}) {
        SCOPED_TRACE(video_template.key);
        test::HeadlessUi::activate(video_template.title);
        ui.frame(list);
        EXPECT_EQ(requests.choose, video_template.key);
        // Cleared so that a request left from this round cannot satisfy the next.
        requests = {};
    }
}

TEST(TemplateChoiceList, TheShownTemplateIsSelectedAndDescribesItself) {
    test::HeadlessUi ui({300, 600});
    TemplateRequests requests;
    for (const VideoTemplate& video_template : {VIDEO_TEMPLATES[0], VIDEO_TEMPLATES[7]}) {
        SCOPED_TRACE(video_template.key);
        const auto list = [&] { template_choice_list(video_template.key, requests); };
        ui.frame(list);
        const std::optional<Vec2> selected = template_accent_centre();
        ASSERT_TRUE(selected);
        // The accent centre serves as the pointer's target: landing on the button with this title
        // proves that the selected one is the right one.
        const TemplatePointerRest rest =
            rest_pointer_on_template(ui, *selected, video_template.title, list);
        EXPECT_TRUE(rest.on_label);
        EXPECT_TRUE(test::logged_has(rest.texts, video_template.description)) << rest.texts;
    }
    // The window's draw list is built anew each frame, so the accent from the templates above is
    // gone here.
    ui.frame([&] { template_choice_list("no-such-template", requests); });
    EXPECT_FALSE(template_accent_centre()) << "a key that names none selects nothing";
    EXPECT_FALSE(requests.choose);
}

TEST(TemplateShapeRow, ThePickedShapeIsSelectedElseTheBoardsAndAClickPicksOne) {
    const struct {
        std::optional<Shape> picked;
        Shape board;
        Shape selected;
    } cases[] = {
        {std::nullopt, Shape::Tall, Shape::Tall},
        {std::nullopt, Shape::Square, Shape::Square},
        {Shape::Wide, Shape::Tall, Shape::Wide},
        {Shape::Tall, Shape::Wide, Shape::Tall},
    };
    test::HeadlessUi ui({500, 200});
    apply_editor_look(ImGui::GetStyle());  // selected labels take the accent
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.selected));
        TemplateRequests requests;
        const auto row = [&] { template_shape_row(c.picked, c.board, requests); };
        ui.frame(row);
        const std::optional<Vec2> selected = template_accent_centre();
        ASSERT_TRUE(selected);
        const ShapeTileTexts& texts = shape_texts(c.selected);
        // The hovered label shows which shape was highlighted, and the hover text must tell what
        // that shape is used for.
        const TemplatePointerRest rest =
            rest_pointer_on_template(ui, *selected, texts.long_name, row);
        EXPECT_TRUE(rest.on_label);
        EXPECT_TRUE(test::logged_has(rest.texts, texts.uses)) << rest.texts;
        EXPECT_FALSE(requests.picked_shape) << "resting is no click";
    }
    TemplateRequests none;
    // The whole log is compared, so an extra label, a missing ratio or another order fails too.
    const std::string texts = ui.logged_texts([&] { template_shape_row({}, Shape::Wide, none); });
    EXPECT_EQ(texts, "Shape Wide 16:9 Tall 9:16 Square 1:1\n");
    for (const ShapeTileTexts& texts : shape_tile_texts) {
        SCOPED_TRACE(texts.long_name);
        TemplateRequests requests;
        // Wide is already the selected shape here, and clicking it must still report a pick.
        const auto row = [&] { template_shape_row(std::nullopt, Shape::Wide, requests); };
        ui.frame(row);
        test::HeadlessUi::activate(texts.long_name);
        ui.frame(row);
        EXPECT_EQ(requests.picked_shape, texts.shape);
    }
}

// The form fields of a template over `values`, in a window tall enough for every field.
struct TemplateFieldsRun {
    // `key` must name a template, since the result of the lookup is dereferenced unchecked. `form`
    // refers to the found template rather than copying it.
    explicit TemplateFieldsRun(std::string_view key) : form(*find_template(key)) {}
    std::string frame() {
        // Drawing can change `values`: typed text lands in it, and missing keys are added.
        return ui.logged_texts([&] { template_form_fields(form, values); });
    }
    test::HeadlessUi ui{{500, 900}};
    const VideoTemplate& form;
    std::map<std::string, std::string> values;
};

TEST(TemplateFormFields, EachFieldShowsItsLabelAndValueAndAMissingOneItsHint) {
    TemplateFieldsRun run("explain");
    run.values = template_examples("explain");
    // The two ways to have no value, a missing key and an empty text, must both bring up the hint.
    run.values.erase("question");
    run.values["meaning"] = "";
    const std::string texts = run.frame();
    // Every label in order; a one-line box shows its value, or its hint while empty.
    const std::vector<std::string> in_order = {
        "Opening question",
        "{ The viewer's question }",
        "The idea",
        "{ Chlorophyll }",
        "What it means",
        "{ In plain words }",
        "How it works",
        "The one thing to remember",
        "{ Leaves are green because they reflect green light. }",
        "Call to action",
        "{ Follow for more }",
        "Tease the next video",
        "{ Optional }",
        "Button",
        "{ Follow }",
    };
    std::size_t from = 0;
    for (const std::string& text : in_order) {
        const std::size_t at = texts.find(text, from);
        ASSERT_NE(at, std::string::npos) << text << " in order in " << texts;
        from = at + text.size();
    }
    // Drawing added the erased key. The count below then shows that no key beyond the template's
    // own fields came in.
    EXPECT_EQ(run.values.at("question"), "") << "a missing key gets an empty value";
    EXPECT_EQ(run.values.size(), run.form.fields.size());
}

TEST(TemplateFormFields, AnEmptyBoxOfSeveralLinesShowsItsHintToo) {
    // Hints are the only text drawn in the disabled colour.
    const auto drew_hint = [] {
        const ImU32 hint = ImGui::GetColorU32(ImGuiCol_TextDisabled);
        return std::ranges::any_of(ImGui::FindWindowByName("panel")->DrawList->VtxBuffer,
                                   [&](const ImDrawVert& vertex) { return vertex.col == hint; });
    };
    for (const char* stages : {"", "Sunlight\nLeaf"}) {
        SCOPED_TRACE(stages);
        TemplateFieldsRun run("explain");
        run.values = template_examples("explain");
        // The example leaves this field empty, so its own hint would be drawn in the same colour
        // and hide the answer.
        run.values["next"] = "Why is the sky blue?";
        run.values["stages"] = stages;
        run.frame();
        // The hint must show in the empty case and vanish as soon as the box holds text.
        EXPECT_EQ(drew_hint(), *stages == '\0');
    }
}

TEST(TemplateFormFields, TypingChangesTheFieldsOwnValue) {
    const struct {
        const char* key;
        bool lines;
    } cases[] = {
        {"term", false},
        {"stages", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        TemplateFieldsRun run("explain");
        run.values = template_examples("explain");
        // Starting from an empty box makes the typed characters the whole value.
        run.values[c.key] = "";
        run.frame();
        // Down the form, the pointer meets the boxes in field order; a click gives one the keys.
        const ImGuiID box =
            ImHashStr("##value", 0, ImGui::FindWindowByName("panel")->GetIDNoKeepAlive(c.key));
        // Sweeps the full 900 points of the window's height, so the lowest fields are met as well.
        const std::vector<test::MetItem> met = run.ui.items_along(
            {100, 0}, {100, 900}, [&] { template_form_fields(run.form, run.values); });
        const auto found = std::ranges::find(met, box, &test::MetItem::id);
        ASSERT_NE(found, met.end());
        // One item per field: a box met twice, or a field that cannot be reached, would change the
        // count.
        EXPECT_EQ(met.size(), run.form.fields.size());
        // The height tells the two kinds of box apart: above 30 points between the first and last
        // meeting for several lines, at most that for one.
        EXPECT_EQ(found->last.y - found->first.y > 30.0f, c.lines) << "three lines high, or one";
        run.ui.click(found->middle(), [&] { template_form_fields(run.form, run.values); });
        // Typed characters go to the active widget, so without this the rest would test nothing.
        ASSERT_EQ(ImGui::GetActiveID(), box);
        // Characters are queued one at a time and reach the box in the next frame. The arrow
        // checks that text beyond ASCII survives.
        for (const char32_t typed : std::u32string_view(U"→ye"))
            add_typed_character(ImGui::GetIO(), typed);
        run.frame();
        std::map<std::string, std::string> expected = template_examples("explain");
        expected[c.key] = "→ye";
        // Comparing the whole map shows that no other field took the typed text.
        EXPECT_EQ(run.values, expected);
    }
}

TEST(TemplateForm, ShowsTheChosenTemplateTopToBottomAndAsksToMakeIt) {
    test::HeadlessUi ui({500, 900});
    EditorApp app;
    app.project = starter_project();
    // The key is left as the app starts with it, which has to be "explain" for these values and
    // the texts below to fit.
    app.templates_window.fields = template_examples("explain");
    TemplateRequests requests;
    gfx::Rect make_rect;
    const auto form = [&] {
        template_form(app, requests);
        // Reads the last item drawn, so this depends on the make button closing the form.
        make_rect = {{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                     {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
    };
    const VideoTemplate& explain = *find_template("explain");
    ui.frame(form);  // the fields' area takes its content's height from the second frame on
    const std::string texts = ui.logged_texts(form);
    std::size_t from = 0;
    for (const std::string_view text :
         {explain.title, explain.description, std::string_view("Opening question"),
          std::string_view("{ Why are leaves green? }"), std::string_view("Button"),
          std::string_view("Shape Wide 16:9 Tall 9:16 Square 1:1"),
          std::string_view("Leave a field empty to skip that part. Every shot gets its camera, "
                           "timing and a voice-over script."),
          templates_make_label}) {
        const std::size_t at = texts.find(text, from);
        ASSERT_NE(at, std::string::npos) << text << " in order in " << texts;
        from = at + text.size();
    }
    EXPECT_GE(make_rect.width(), 160.0f);
    EXPECT_GE(make_rect.height(), 32.0f);
    const Vec2 middle = (make_rect.min + make_rect.max) / 2.0f;
    const TemplatePointerRest rest =
        rest_pointer_on_template(ui, middle, templates_make_label, form);
    EXPECT_TRUE(rest.on_label);
    const std::string& hovered = rest.texts;
    EXPECT_TRUE(test::logged_has(hovered, "Replaces what's on the board. Undo brings it back."))
        << hovered;
    // Drawing and hovering must not request anything; otherwise the check after the click would
    // prove little.
    EXPECT_FALSE(requests.make || requests.choose || requests.picked_shape);

    test::HeadlessUi::activate(templates_make_label);
    ui.frame(form);
    EXPECT_TRUE(requests.make);
    EXPECT_FALSE(requests.choose || requests.picked_shape);

    app.templates_window.key = "no-such-template";
    // The lone line break is what an empty log gives; the make button is gone as well.
    EXPECT_EQ(ui.logged_texts(form), "\n") << "a key that names no template leaves the form empty";
}

// The window in a headless editor-sized display, drawn alone.
struct TemplatesWindowRun {
    // `ui` is declared before the rest and so is built first, giving the style call an ImGui
    // context to work on. The covering window is turned off because the templates window opens one
    // of its own.
    TemplatesWindowRun() : ui({1360, 820}) {
        ui.covering_window = false;
        apply_editor_look(ImGui::GetStyle());
        app.project = starter_project();
        app.templates_window.fields = template_examples(app.templates_window.key);
    }
    // Sizes fitted to content come from what an earlier frame measured, so callers ask for several
    // frames before checking a size.
    void frames(int count) {
        for (int k = 0; k < count; ++k)
            ui.frame([&] { draw(); });
    }
    void draw() {
        // Requests live in the app and nothing in this run acts on them, so those of the last
        // frame are cleared before each drawing.
        app.templates_window.requests = {};
        test::window_drawing(templates_window_title)(app, ui.ctx, open);
    }
    ImGuiWindow& window() {
        ImGuiWindow* found = ImGui::FindWindowByName(ui_text(templates_window_title));
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // Finds a child by its parent's title and its own name, so at least one frame must have been
    // drawn first.
    ImGuiWindow& child(const char* name) {
        ImGuiWindow* found = find_child_window(ui_text(templates_window_title), name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    test::HeadlessUi ui;
    EditorApp app;
    bool open = true;
};

TEST(TemplatesWindow, ItsScrollAreasShrinkToTheirContentUpToTheirLimits) {
    TemplatesWindowRun run;
    run.frames(3);
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    const auto count = static_cast<float>(VIDEO_TEMPLATES.size());
    const ImGuiWindow& list = run.child("templates");
    EXPECT_FLOAT_EQ(list.Size.x, 220.0f);
    // Every button is 26 high with a gap between neighbours and none after the last: three of them
    // would need 3 × 26 plus two spacings.
    EXPECT_FLOAT_EQ(list.Size.y, count * 26.0f + (count - 1.0f) * spacing);
    EXPECT_EQ(list.ScrollMax.y, 0.0f);

    const struct {
        const char* key;
        bool scrolls;
    } cases[] = {
        {"explain", true},
        {"tips", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Key and values change together, since the values belong to the fields of one template.
        run.app.templates_window.key = c.key;
        run.app.templates_window.fields = template_examples(c.key);
        run.frames(3);
        const ImGuiWindow& fields = run.child("fields");
        // The rows below the fields stay in the window: only the fields scroll.
        EXPECT_EQ(run.window().ScrollMax.y, 0.0f);
        // A long form stops at 380 points and scrolls the rest; a short one takes exactly the
        // height of its content, with nothing to scroll.
        if (c.scrolls) {
            EXPECT_LE(fields.Size.y, 380.0f);
            EXPECT_GT(fields.ScrollMax.y, 0.0f);
        } else {
            EXPECT_LT(fields.Size.y, 380.0f);
            EXPECT_EQ(fields.ScrollMax.y, 0.0f);
            EXPECT_FLOAT_EQ(fields.Size.y, fields.ContentSize.y);
        }
        // The form's column starts right of the list's.
        EXPECT_GT(fields.Pos.x, list.Pos.x + list.Size.x);
    }
}

// The real window over the starter board through the editor's frame, "explain" shown; then its
// button builds the video and closes it.
TEST(TemplatesWindow, ExplainShownThroughTheEditor) {
    // The picture is taken two frames before the button is pressed, so it shows the window still
    // open over the old board.
    constexpr int picture_frame = 8;
    constexpr int make_frame = 10;
    EditorApp app;
    app.project = starter_project();
    app.committed = app.project;
    app.ffmpeg_found = true;
    app.templates_window.fields = template_examples("explain");
    app.templates_window.open = true;
    // A copy to compare with, as the run changes app.project in place.
    const Project old = app.project;
    test::WindowScript script;
    script.captures = {picture_frame};
    // The three further frames leave time for the press to arrive and for the video to be built.
    script.last_frame = make_frame + 3;
    const test::WindowRun run = test::run_editor(app, script, {}, [&](int frame) {
        if (frame != make_frame) return;
        ImGuiWindow* window = ImGui::FindWindowByName(ui_text(templates_window_title));
        ASSERT_NE(window, nullptr);
        // ImGui carries out the activation in a later frame, as if the button had been pressed
        // there.
        ImGui::ActivateItem(window->GetIDNoKeepAlive(ui_text(templates_make_label)));
    });
    ASSERT_EQ(run.exit_code, 0);
    test::expect_window_matches_golden("templates-window", run.pictures.at(picture_frame));

    EXPECT_FALSE(app.templates_window.open);
    EXPECT_FALSE(app.project == old);
    // The title comes from the example's opening question, which shows that the form's values
    // reached the new project.
    EXPECT_EQ(app.project.title, "Why are leaves green?");
    EXPECT_TRUE(app.status && app.status->starts_with("Your video is ready (")) << *app.status;
}

}  // namespace
}  // namespace tav
