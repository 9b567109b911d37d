/*
 * Draws the Content section of the inspector, its anchor picker and its card rows without a real
 * window, and checks the texts they log, the shapes they paint and the edits they make to the
 * item. Most tests build a ContentRun around one item, draw a frame so that the ImGui window
 * exists, queue an activation or typed characters, and draw again so that the widgets respond.
 * Widgets are reached by recomputing their ImGui IDs, so the tests depend on the ID scopes the
 * section pushes. Card renders are kept in a cache shared by the whole process, which each run
 * clears at both ends.
 */
#include "panels/content_section.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/inspector_rules.h"
#include "cards/card_kinds.h"
#include "gfx/painter.h"
#include "gfx/png.h"
#include "model/enum_words.h"
#include "panels/card_rows.h"
#include "panels/item_inspector.h"
#include "panels/item_rows.h"
#include "render/card_frames.h"
#include "render/card_key.h"
#include "tests/cards/card_engine_places.h"
#include "tests/panels/headless_ui.h"

namespace tav {
namespace {

// The ID is the same for every item; item_widget_id hashes it as the scope of the item's widgets,
// and it goes into the card's key too.
Element content_item(Kind kind) {
    Element element;
    element.id = 7;
    element.kind = std::move(kind);
    element.color = {20, 20, 20};
    return element;
}

// The width of 900 is what the "Layout width" row later shows as "900 px". The empty font leaves
// the card on the default, which the font row names "Clean".
Web card_item(std::map<std::string, std::string> fields, std::string template_key = "stat") {
    return Web{.card = Card{.template_key = std::move(template_key),
                            .fields = std::move(fields),
                            .animate = true,
                            .font = {}},
               .w = 900.0f};
}

// One item's Content section drawn headless in a window tall enough for every row, with the data
// folder in a place of its own and the process's card renders forgotten.
struct ContentRun {
    // Declared first, so the separate data folder is set up before the UI and the app, and goes
    // only after both are destroyed.
    test::CardEnginePlaces places;
    test::HeadlessUi ui{{420, 1400}};
    EditorApp app;
    std::string_view action;

    explicit ContentRun(Kind kind) {
        // Cards with the same content get the same key from one test case to the next, so a render
        // state left in the cache would be taken for this run's own.
        with_card_frame_cache([](CardFrameCache& cache) { cache = {}; });
        app.project.elements.push_back(content_item(std::move(kind)));
    }
    ~ContentRun() {
        with_card_frame_cache([](CardFrameCache& cache) { cache = {}; });
    }

    // Refers into the project's vector, so a reference kept from here is good only while no
    // elements are added or removed.
    Element& element() { return app.project.elements.front(); }

    // Draws item 0 once and returns the texts logged. The action is emptied first, so afterwards
    // it holds only what this frame asked for.
    std::string frame(bool focus = false) {
        return ui.logged_texts([&] {
            action = {};
            content_section(app, ui.ctx, 0, focus, action);
        });
    }

    // Clicks a widget of the section, as keyboard activation would, in the next frame.
    void activate(const char* label) {
        // ImGui only notes the ID here; the widget responds when it is next drawn, hence the frame
        // that follows. A frame must already have been drawn, because the ID is computed from the
        // existing "panel" window.
        ImGui::ActivateItem(item_widget_id(label));
        frame();
    }

    // The ID of a widget that the section draws in the item's own ID scope.
    ImGuiID item_widget_id(const char* label) const {
        // Follows ImGui's own chain of seeds: the window's ID seeds the hash of the item's ID,
        // which seeds the hash of the label. The item's ID has to be an int, since the bytes are
        // hashed and another size would give another result.
        const int scope = static_cast<int>(app.project.elements.front().id);
        ImGuiWindow* window = ImGui::FindWindowByName("panel");
        return ImHashStr(ui_text(label), 0, ImHashData(&scope, sizeof scope, window->ID));
    }

    // All the characters are queued before one frame is drawn, so the text box that has the focus
    // receives them together.
    void type(std::u32string_view typed) {
        for (const char32_t c : typed)
            add_typed_character(ImGui::GetIO(), c);
        frame();
    }
};

// Whether the window drew anything in `colour`: text is drawn in its colour.
bool drew_in_colour(Rgb colour) {
    // The comparison is exact, alpha included, so text drawn faded or in a slightly different
    // shade does not count.
    const ImU32 wanted = IM_COL32(colour.r, colour.g, colour.b, 255);
    const ImDrawList* list = ImGui::FindWindowByName("panel")->DrawList;
    for (const ImDrawVert& vertex : list->VtxBuffer)
        if (vertex.col == wanted) return true;
    return false;
}

TEST(ContentSection, EachKindShowsItsNoteAndOnlyDrawingsHaveAFill) {
    // The two Vector cases differ in their file type and frame count, and each also checks that
    // the other's note is absent.
    const char* svg_note = "SVG picture, drawn sharp at any zoom by ThorVG";
    const char* lottie_note = "Lottie animation, played by ThorVG";
    const struct {
        const char* name;
        Kind kind;
        std::vector<std::string_view> shown;
        std::vector<std::string_view> hidden;
    } cases[] = {
        {"drawing", Drawing{"lightbulb"}, {"Drawn line by line, then coloured in.", "Fill"}, {}},
        {"text", Text{"Hello", 56, "Clean"}, {"Letter size", "Font"}, {"Fill"}},
        {"picture",
         Image{"/tmp/cat.png", 10, 10},
         {"Tip: \"Paint in stages\" brings it in as one colour, then a sketch, then grey, then "
          "full colour."},
         {"Fill"}},
        {"svg", Vector{.path = "/tmp/a.svg", .frames = 0}, {svg_note}, {lottie_note, "Fill"}},
        {"lottie", Vector{.path = "/tmp/a.json", .frames = 1}, {lottie_note}, {svg_note, "Fill"}},
        {"card", card_item({}), {"Layout width"}, {"Fill"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentRun run(c.kind);
        const std::string texts = run.frame();
        for (const std::string_view text : c.shown)
            EXPECT_TRUE(test::logged_has(texts, text)) << text << " in: " << texts;
        for (const std::string_view text : c.hidden)
            EXPECT_FALSE(test::logged_has(texts, text)) << text;
        // The common rows, in order, for every kind.
        std::size_t at = 0;
        for (const char* text : {"Ink", "Size", "Position", "x 0", "y 0", "Rotation", "0°", "90°",
                                 "90°", "Straighten", "Anchor", "x 50%", "y 50%"}) {
            // Searching from the previous hit makes the order matter: a label that occurs only
            // earlier in the log is not found.
            const std::size_t found = texts.find(text, at);
            ASSERT_NE(found, std::string::npos) << text << " after " << at << " in: " << texts;
            at = found;
        }
    }
}

TEST(ContentSection, TheFillTurnedOffAndOnAgainStartsFromTheDefaultColour) {
    ContentRun run(Drawing{"lightbulb"});
    // A colour unlike the default, so the last check can tell a fresh start from the old fill
    // being restored.
    run.element().fill = Rgb{10, 20, 30};
    run.frame();
    run.activate("Fill");
    EXPECT_EQ(run.element().fill, std::nullopt);
    run.activate("Fill");
    EXPECT_EQ(run.element().fill, default_fill);
}

TEST(ContentSection, TheTurnButtonsTurnTheItem) {
    // Turns wrap at half a circle: -135 less 90 is -225, which reads as 135, and 135 plus 90 is
    // 225, which reads as -135. The "##" endings give the two buttons distinct IDs while both show
    // "90°".
    const struct {
        float rotation;
        const char* button;
        float turned;
    } cases[] = {{-135, "90°##left", 135}, {135, "90°##right", -135}, {37, "Straighten", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ContentRun run(Drawing{"lightbulb"});
        run.element().rotation = c.rotation;
        run.frame();
        run.activate(c.button);
        EXPECT_EQ(run.element().rotation, c.turned);
    }
}

TEST(ContentSection, TheFontButtonsAndEditAsHtmlAskForTheirActions) {
    // ImGui hashes a label from its "###" onwards, so the card's font button keeps one ID whatever
    // text stands before that mark.
    const struct {
        const char* name;
        Kind kind;
        const char* widget;
        std::string_view action;
    } cases[] = {
        {"text font", Text{"Hello", 56, "Clean"}, "##text_font", "fonts"},
        {"card font", card_item({}), "###card_font", "fonts"},
        {"edit as html", card_item({}), "Edit as HTML", "as_html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentRun run(c.kind);
        run.frame();
        // Only queues the press. The section is then drawn by hand, so that the action is read
        // straight after the call that sets it.
        ImGui::ActivateItem(run.item_widget_id(c.widget));
        run.ui.frame([&] {
            run.action = {};
            content_section(run.app, run.ui.ctx, 0, false, run.action);
            EXPECT_EQ(run.action, c.action);
        });
    }
}

TEST(ContentSection, EmojiInTheTextBoxSurviveAnEdit) {
    ContentRun run(Text{"Hi 🚀", 56, "Clean"});
    run.frame(true);
    run.frame();  // the focus lands in the frame after the request
    ASSERT_EQ(ImGui::GetActiveID(), run.item_widget_id("##text")) << "the focus request";
    // Keyboard focus selects the whole text: the end key puts the cursor after it.
    constexpr int end_key = 269;  // GLFW's
    // This ImGui interface looks keys up through KeyMap, so End must be mapped to an index before
    // that index is marked as down. Without the key press the typed characters would replace the
    // selected text.
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_End] = end_key;
    io.KeysDown[end_key] = true;
    run.frame();
    io.KeysDown[end_key] = false;
    // Both emoji lie above U+FFFF, beyond a single 16-bit character, so the test covers one that
    // was already in the text and one newly typed.
    run.type(U"!🎉");
    EXPECT_EQ(std::get<Text>(run.element().kind).text, "Hi 🚀!🎉");
}

// The anchor picker of a 54-point square at (10, 10): the dots' area is inset 7, 40 points wide.
TEST(AnchorPicker, PaintsTheNamedDotOrAnExtraDotForAnAnchorOffThem) {
    const gfx::Rect square{{10, 10}, {64, 64}};
    const gfx::Color32 accent = gfx::premultiplied(232, 112, 46, 255);
    const gfx::Color32 grey = gfx::premultiplied(160, 160, 160, 255);
    // A case has either a lit dot, given by its index in ANCHOR_NAMES, or the centre of an extra
    // dot, never both.
    const struct {
        Vec2 anchor;
        std::optional<std::size_t> lit;
        std::optional<Vec2> extra;
    } cases[] = {
        {{0.5f, 0.5f}, 4, std::nullopt},
        {{1.004f, 0.996f}, 8, std::nullopt},  // within 0.01 of bottom_right
        {{0.25f, 0.25f}, std::nullopt, Vec2{27, 27}},
        {{1.5f, 1.2f}, std::nullopt, Vec2{57, 57}},  // clamped to the box
        {{-0.5f, 0.75f}, std::nullopt, Vec2{17, 47}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchor.x << ", " << c.anchor.y);
        gfx::Painter painter(square, 1.0f);
        paint_anchor_picker(painter, square, c.anchor);
        const std::vector<gfx::ClippedShape>& shapes = painter.shapes();
        // One box and nine named dots make ten shapes; an anchor away from the dots adds an
        // eleventh.
        ASSERT_EQ(shapes.size(), c.extra ? 11u : 10u);
        const auto& box = std::get<gfx::RectShape>(shapes[0].shape);
        EXPECT_EQ(box.rect, (gfx::Rect{{13, 13}, {61, 61}}));
        EXPECT_EQ(box.corner_radius, 3.0f);
        EXPECT_EQ(box.fill, gfx::transparent);
        EXPECT_EQ(box.stroke, (gfx::Stroke{1.0f, grey}));
        for (std::size_t i = 0; i < 9; ++i) {
            const auto& dot = std::get<gfx::CircleShape>(shapes[1 + i].shape);
            const Vec2 point = ANCHOR_NAMES[i].point;
            // The dots run from 17 to 57 on both axes, so an anchor of 0.25 falls at 17 + 40 *
            // 0.25 = 27, and 1.5, clamped to 1, falls at 57.
            EXPECT_EQ(dot.center, (Vec2{17 + 40 * point.x, 17 + 40 * point.y})) << i;
            // An empty optional equals no index, so in the cases with an extra dot all nine named
            // dots must stay small and grey.
            EXPECT_EQ(dot.radius, c.lit == i ? 5.0f : 3.0f) << i;
            EXPECT_EQ(dot.fill, c.lit == i ? accent : grey) << i;
        }
        if (!c.extra) continue;
        // The extra dot comes last in the list, so it is painted over the named ones.
        const auto& extra = std::get<gfx::CircleShape>(shapes[10].shape);
        EXPECT_EQ(extra.center, *c.extra);
        EXPECT_EQ(extra.radius, 5.0f);
        EXPECT_EQ(extra.fill, accent);
    }
}

TEST(AnchorPicker, AClickTakesTheNearestNamedPoint) {
    test::HeadlessUi ui;
    Vec2 anchor{0.25f, 0.25f};
    bool changed = false;
    const auto picker = [&] {
        ImGui::SetCursorScreenPos(ImVec2(100, 100));
        // The picker is called before the "or", so it is drawn in every frame even after a change.
        // The "or" keeps a change reported in one frame of a click from being lost in a later one.
        changed = anchor_picker(anchor) || changed;
    };
    ui.frame(picker);
    // The centre dot is at (127, 127); the top dot at (127, 107).
    ui.click({130, 124}, picker);
    EXPECT_EQ(anchor, (Vec2{0.5f, 0.5f}));
    EXPECT_TRUE(changed);
    changed = false;
    // Nearest to the centre dot again, so the anchor already has that value and no change may be
    // reported.
    ui.click({128, 126}, picker);
    EXPECT_FALSE(changed) << "already there";
    // The square ends at 154, so y 160 is below it. Were the click accepted, the nearest dot would
    // be the bottom left one at (107, 147) and the anchor would move.
    ui.click({110, 160}, picker);  // outside the square
    EXPECT_EQ(anchor, (Vec2{0.5f, 0.5f}));
}

TEST(ContentSection, AnAnchorOffTheDragRangeReadsAsItIs) {
    ContentRun run(Drawing{"lightbulb"});
    run.element().anchor = {1.5f, 1.2f};
    const std::string texts = run.frame();
    EXPECT_TRUE(test::logged_has(texts, "x 150%")) << texts;
    EXPECT_TRUE(test::logged_has(texts, "y 120%")) << texts;
    // Drawing the rows must not write a clamped value back to the item.
    EXPECT_EQ(run.element().anchor, (Vec2{1.5f, 1.2f}));
}

TEST(CardRows, AMissingFieldShowsEmptyAndIsAddedOnlyOnceTyped) {
    ContentRun run(card_item({{"value", "87%"}}));
    const std::string texts = run.frame();
    for (const char* text :
         {"One number that counts up, with a line saying what it means.", "Number", "87%",
          "What it means", "Small print", "Optional source or context"})
        EXPECT_TRUE(test::logged_has(texts, text)) << text << " in: " << texts;

    // Picked by position in the table; the check on its key stops the test if the table's order
    // changes.
    const CardField& note = CARD_KINDS[1].fields[2];
    ASSERT_EQ(note.key, "note");
    Card& card = std::get<Web>(run.element().kind).card;
    const auto editor = [&](bool focus) {
        // The focus flag is copied because the parameter is gone once the outer lambda returns;
        // the field and the card outlive both lambdas.
        return [&, focus] { card_field_editor(note, card, focus); };
    };
    run.ui.frame(editor(true));
    run.ui.frame(editor(false));
    EXPECT_NE(ImGui::GetActiveID(), 0u) << "the focus request";
    // Having the focus is not an edit: the key appears only with the first character typed.
    EXPECT_FALSE(card.fields.contains("note"));
    add_typed_character(ImGui::GetIO(), U'S');
    run.ui.frame(editor(false));
    EXPECT_EQ(card.fields, (std::map<std::string, std::string>{{"note", "S"}, {"value", "87%"}}));
}

TEST(CardRows, TheFirstFieldTakesTheFocusRequest) {
    ContentRun run(card_item({}));
    run.frame(true);
    run.frame();
    // The card starts with no fields, so the digit shows both where the focus landed and that
    // typing creates the "value" entry.
    add_typed_character(ImGui::GetIO(), U'9');
    run.frame();
    EXPECT_EQ(std::get<Web>(run.element().kind).card.fields,
              (std::map<std::string, std::string>{{"value", "9"}}));
}

TEST(CardRows, AChoiceShowsItsFirstOptionWhileEmptyAndStoresTheOneChosen) {
    ContentRun run(card_item({{"title", "Leaves"}}, "chart"));
    const std::string texts = run.frame();
    EXPECT_TRUE(test::logged_has(texts, "Style")) << texts;
    EXPECT_TRUE(test::logged_has(texts, "auto")) << texts;
    // The combo sits in a scope named by the field's key, so its hash is seeded by the ID of
    // "style" within the item's scope.
    ImGui::ActivateItem(ImHashStr("##choice", 0, run.item_widget_id("style")));
    run.frame();
    run.frame();
    // ImGui names the windows of open combo lists by their depth, and 00 is the outermost.
    ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00");
    ASSERT_NE(list, nullptr) << "the list opens";
    // The options belong to the list's own window, so their IDs start from that window and not
    // from the panel.
    ImGui::ActivateItem(list->GetIDNoKeepAlive("pie"));
    run.frame();
    EXPECT_EQ(std::get<Web>(run.element().kind).card.fields,
              (std::map<std::string, std::string>{{"style", "pie"}, {"title", "Leaves"}}));
}

TEST(CardRows, AnHtmlCardOffersNoConversionAndAnUnknownTemplateIsEditedAsHtml) {
    // The unknown template gets the HTML and CSS boxes but, unlike a real "html" card, still
    // offers the conversion.
    const struct {
        const char* template_key;
        bool offered;
        std::vector<std::string_view> labels;
    } cases[] = {
        {"stat", true, {"Number", "What it means", "Small print"}},
        {"html", false, {"HTML", "CSS"}},
        {"mystery", true, {"HTML", "CSS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.template_key);
        ContentRun run(card_item({{"value", "12"}}, c.template_key));
        const std::string texts = run.frame();
        EXPECT_EQ(test::logged_has(texts, "Edit as HTML"), c.offered) << texts;
        std::size_t at = 0;
        for (const std::string_view label : c.labels) {
            const std::size_t found = texts.find(label, at);
            ASSERT_NE(found, std::string::npos) << label << " in: " << texts;
            at = found;
        }
        // Showing a card must not touch its fields, even when the editor has no row for them, as
        // with "value" under HTML and CSS.
        EXPECT_EQ(std::get<Web>(run.element().kind).card.fields,
                  (std::map<std::string, std::string>{{"value", "12"}}));
    }
}

TEST(CardRows, ShowsFontLayoutWidthAndTheCardsFont) {
    ContentRun run(card_item({}));
    std::string texts = run.frame();
    for (const char* text : {"Animate", "Font", "Clean", "Layout width", "900 px"})
        EXPECT_TRUE(test::logged_has(texts, text)) << text << " in: " << texts;
    std::get<Web>(run.element().kind).card.font = "Typewriter";
    texts = run.frame();
    EXPECT_TRUE(test::logged_has(texts, "Typewriter")) << texts;
    EXPECT_FALSE(test::logged_has(texts, "Clean")) << texts;
}

TEST(CardRows, TheRenderStateLineFollowsTheFrameCache) {
    const Rgb red{190, 50, 40};
    const Rgb green{40, 130, 80};
    // The line depends on both the cached state and the files: a folder on disk is enough without
    // a state, while a ready state without its frame goes back to drawing. The progress is
    // rounded, 20 of 51 frames being 39%.
    const struct {
        const char* name;
        std::optional<CardRender> state;
        bool frame_on_disk;
        std::string_view line;
        std::optional<Rgb> colour;
    } cases[] = {
        {"not asked for", std::nullopt, false, "Drawing the card…", std::nullopt},
        {"rendering", CardRendering{}, false, "Drawing the card…", std::nullopt},
        {"rendering its frames", CardRendering{.frames_taken = 20, .frame_count = 51}, false,
         "Drawing the card… 39%", std::nullopt},
        {"failed", CardFailed{"The card browser quit."}, false, "The card browser quit.", red},
        {"animated",
         CardReady{Baked{.w = 900, .h = 400, .px = {4, 2}, .frames = 50, .fps = 25, .secs = 2}},
         true, "Ready · animates for 2.0 s", green},
        {"still", CardReady{Baked{.w = 900, .h = 400, .px = {4, 2}, .fps = 25}}, true,
         "Ready · still card", green},
        {"folder on disk", std::nullopt, true, "Ready · still card", green},
        {"ready but its folder went", CardReady{Baked{.w = 900, .h = 400, .px = {4, 2}}}, false,
         "Drawing the card…", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentRun run(card_item({{"value", "87%"}}));
        const Element& card = run.element();
        // The state and the files must be stored under the key of this very card, or the section
        // would not find them.
        const std::string key = card_key(card.id, card.kind, card.color)->key;
        if (c.frame_on_disk) {
            const std::filesystem::path frame = card_frame_path(key, 0);
            std::filesystem::create_directories(frame.parent_path());
            ASSERT_TRUE(gfx::write_png(frame, 4, 2, std::vector<uint8_t>(4 * 2 * 4, 200)));
            // The description on disk has no frames, so the "animated" case passes only if the
            // cached state is used ahead of it.
            test::write_file(frame.parent_path() / "meta.json",
                             write_baked_json(Baked{.w = 900, .h = 400, .px = {4, 2}, .fps = 25}));
        }
        if (c.state) set_card_render(key, *c.state);
        // Cleared so that a repaint time found afterwards can only come from the frame about to be
        // drawn.
        run.ui.ctx.repaint_at.reset();
        const std::string texts = run.frame();
        EXPECT_TRUE(test::logged_has(texts, c.line)) << texts;
        if (c.colour) {
            EXPECT_TRUE(drew_in_colour(*c.colour));
        }
        // Another frame is asked for only while the card is being drawn; a finished or failed card
        // must not keep the editor repainting.
        EXPECT_EQ(run.ui.ctx.repaint_at.has_value(), c.line.starts_with("Drawing the card…"))
            << "the spinner turns";
    }
}

// A request to focus the first text box with a drawing selected only opens Content.
TEST(ContentSection, AFocusRequestOnADrawingOpensContentOnly) {
    ContentRun run(Drawing{"lightbulb"});
    run.app.open_content_section = true;
    const std::string texts = run.ui.logged_texts([&] { item_inspector(run.app, run.ui.ctx, 0); });
    EXPECT_FALSE(run.app.open_content_section) << "used up";
    EXPECT_TRUE(test::logged_has(texts, "Drawn line by line, then coloured in.")) << texts;
    // A drawing has no text box, so the request must leave no widget active.
    EXPECT_EQ(ImGui::GetActiveID(), 0u);
    ImGuiWindow* window = ImGui::FindWindowByName("panel");
    for (const std::string_view title :
         {content_section_title, animation_section_title, camera_section_title,
          voice_over_section_title, order_section_title}) {
        // Recomputes the ID under which each section keeps its open state: the title, hashed by
        // length, within a "section" scope of the window.
        const ImGuiID id =
            ImHashData(title.data(), title.size(), ImHashStr("section", 0, window->ID));
        // A section with no stored state reads as closed. A wrongly computed ID would still be
        // caught, because Content has to read as open.
        EXPECT_EQ(window->StateStorage.GetBool(id, false), title == content_section_title) << title;
    }
}

}  // namespace
}  // namespace tav
