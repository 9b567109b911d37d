// The editor in its window: the panels, the board panel's pointer and the zoom bar, through the
// real runner with scripted input (run through tools/with-display).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "app/board_geometry.h"
#include "app/board_zoom.h"
#include "app/create_editor_app.h"
#include "app/edit_history.h"
#include "app/project_open.h"
#include "app/starter_project.h"
#include "app/update.h"
#include "app/window_title.h"
#include "base/vec2_ops.h"
#include "cards/card_kinds.h"
#include "gfx/png.h"
#include "model/enum_words.h"
#include "model/project_file.h"
#include "model/reframe.h"
#include "model/shape_word.h"
#include "model/shot_fit.h"
#include "model/views.h"
#include "panels/editor_drawing.h"
#include "panels/inspector_panel.h"
#include "panels/right_panel_scopes.h"
#include "panels/settings_page.h"
#include "panels/zoom_bar.h"
#include "render/card_frames.h"
#include "render/card_key.h"
#include "render/element_size.h"
#include "render/fonts/font_context.h"
#include "tests/panels/editor_run.h"
#include "tests/panels/window_fixture.h"
#include "tests/platform/build_tree.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/render/finished_card.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

const gfx::Rect& board_rect_of(const std::array<gfx::Rect, editing_panel_count>& rects) {
    return rects[static_cast<std::size_t>(EditingPanel::board)];
}

gfx::Rect board_rect() {
    return board_rect_of(editing_layout({1360, 820}));
}

// The editor as `tavrolin --screenshot` starts it on `project` (the starter when none): the
// picture it saves at frame 120.
WindowPicture editor_screenshot(const test::TempDir& temp, std::optional<fs::path> project) {
    const fs::path out = temp.path() / "shots/window.png";
    auto app = create_editor_app({.screenshot_out = out, .project = std::move(project)});
    test::WindowScript script;
    script.last_frame = 200;
    const test::WindowRun run = test::run_editor(*app, script);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_LT(run.frames, 200) << "the screenshot closes the window";
    auto saved = gfx::read_png(out);
    EXPECT_TRUE(saved) << saved.error();
    if (!saved) return {};
    return {saved->width, saved->height, std::move(saved->bytes)};
}

fs::path write_project_file(const test::TempDir& temp, const Project& project) {
    const fs::path path = temp.path() / "board.tavrodoc";
    const auto json = project_to_json(project);
    EXPECT_TRUE(json) << json.error();
    test::write_file(path, json ? *json : "");
    return path;
}

TEST(EditorWindow, StarterScreenshotWithTheLightBulbSelected) {
    const test::TempDir temp;
    const WindowPicture picture = editor_screenshot(temp, std::nullopt);
    EXPECT_EQ(picture.width, 1360u);
    EXPECT_EQ(picture.height, 820u);
    test::expect_window_matches_golden("editor-starter", picture);
}

TEST(EditorWindow, EmptyProjectShowsItsHintAndNoBadges) {
    const test::TempDir temp;
    Project empty = starter_project();
    empty.elements.clear();
    const WindowPicture picture = editor_screenshot(temp, write_project_file(temp, empty));
    test::expect_window_matches_golden("editor-empty", picture);
}

TEST(EditorWindow, TallProjectOnBlackboardFitsNineBySixteen) {
    const test::TempDir temp;
    Project tall = starter_project();
    tall.shape = Shape::Tall;
    tall.background = board_preset_named("Blackboard")->color;
    for (Element& e : tall.elements)
        e.color = Rgb{240, 240, 235};
    const WindowPicture picture = editor_screenshot(temp, write_project_file(temp, tall));
    test::expect_window_matches_golden("editor-tall-blackboard", picture);
}

// A drag from the middle of the selected light bulb, where its anchor sits, moves it by whole
// board units and is one undo step; Undo puts it back, picture and all.
TEST(EditorWindow, DraggingTheLightBulbMovesItAndUndoPutsItBack) {
    EditorApp app;
    app.project = starter_project();
    app.committed = app.project;
    app.selection = 1;
    const Vec2 start_pos = app.project.elements[1].pos;
    Vec2 grab;
    float scale = 1;
    const Vec2 step{-12, 8};
    test::WindowScript script;
    script.captures = {4, 22, 28};
    script.last_frame = 30;
    script.events.push_back({5, [&](WindowEvents& events) {
                                 const BoardViewport view =
                                     make_board_viewport(board_rect(), app.view_centre,
                                                         app.view_zoom, app.project.shape);
                                 scale = pixels_per_board_unit(view);
                                 grab = board_to_screen(view, start_pos);
                                 events.pointer_moved(grab);
                             }});
    script.events.push_back({6, [](WindowEvents& events) { events.button(0, true); }});
    for (int k = 1; k <= 10; ++k) {
        script.events.push_back({6 + k, [&, k](WindowEvents& events) {
                                     events.pointer_moved(grab + step * static_cast<float>(k));
                                 }});
    }
    script.events.push_back({18, [](WindowEvents& events) { events.button(0, false); }});
    std::size_t steps_after_drag = 0;
    Vec2 moved_pos;
    // Undo as the editor's Ctrl+Z does; the keys step comes with the top bar's shortcuts.
    const test::WindowRun run = test::run_editor(app, script, [&](int frame) {
        if (frame == 24) {
            steps_after_drag = app.undo_stack.size();
            moved_pos = app.project.elements[1].pos;
            undo(app);
        }
    });
    ASSERT_EQ(run.exit_code, 0);

    EXPECT_EQ(steps_after_drag, 1u);
    const Vec2 expected = start_pos + step * 10.0f / scale;
    EXPECT_EQ(moved_pos, (Vec2{std::round(expected.x), std::round(expected.y)}));
    EXPECT_EQ(app.project.elements[1].pos, start_pos);
    EXPECT_EQ(app.selection, std::optional<std::size_t>(1));

    const gfx::Rect around_bulb{grab - Vec2{150, 150}, grab + Vec2{150, 150}};
    EXPECT_GT(test::differing_pixels(run.pictures.at(4), run.pictures.at(22), around_bulb), 500u);
    EXPECT_EQ(test::differing_pixels(run.pictures.at(4), run.pictures.at(28), board_rect()), 0u);
}

// The middles of the zoom bar's buttons in the window.
struct ZoomButtons {
    Vec2 minus;
    Vec2 plus;
    Vec2 fit;
};

ZoomButtons zoom_buttons() {
    const gfx::Rect bar = zoom_bar_area(board_rect());
    const float row_y = bar.min.y + zoom_bar_height / 2.0f;
    const Vec2 minus{bar.min.x + zoom_bar_margin + zoom_step_button_width / 2.0f, row_y};
    const Vec2 plus{minus.x + zoom_step_button_width + 2.0f * zoom_bar_spacing + zoom_label_width,
                    row_y};
    return {
        minus, plus, {plus.x + zoom_step_button_width / 2.0f + zoom_bar_spacing + 12.0f, row_y}};
}

// A click at `at` over frames `frame` to `frame` + 2.
void add_click(test::WindowScript& script, int frame, Vec2 at) {
    script.events.push_back({frame, [at](WindowEvents& e) { e.pointer_moved(at); }});
    script.events.push_back({frame + 1, [](WindowEvents& e) { e.button(0, true); }});
    script.events.push_back({frame + 2, [](WindowEvents& e) { e.button(0, false); }});
}

// The zoom bar's buttons, clicked in the window: five " − " from 1 show 33 %, " + " at 8 stays
// 800 %, " − " at 0.05 gives the least zoom, 4 %, and "Fit all" refits in the next frame.
TEST(EditorWindow, ZoomBarStepsClampsAndRefits) {
    EditorApp app;
    app.project = starter_project();
    app.committed = app.project;
    const auto [minus, plus, fit] = zoom_buttons();

    test::WindowScript script;
    script.last_frame = 70;
    auto click = [&](int frame, Vec2 at) { add_click(script, frame, at); };
    for (int k = 0; k < 5; ++k)
        click(4 + 4 * k, minus);  // frames 4..26
    click(30, plus);
    click(40, minus);
    click(50, fit);
    float fitted_zoom = 0;
    float after_minus = 0;
    float after_plus = 0;
    float after_min = 0;
    bool unfitted = false;
    const test::WindowRun run = test::run_editor(app, script, [&](int frame) {
        if (frame == 3) {
            fitted_zoom = app.view_zoom;
            app.view_zoom = 1.0f;
        }
        if (frame == 29) {
            after_minus = app.view_zoom;
            app.view_zoom = 8.0f;
        }
        if (frame == 39) {
            after_plus = app.view_zoom;
            app.view_zoom = 0.05f;
        }
        if (frame == 49) after_min = app.view_zoom;
        if (frame == 53) unfitted = !app.view_fitted;
    });
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_NEAR(after_minus, std::pow(0.8f, 5.0f), 1e-5f);
    EXPECT_EQ(std::lround(after_minus * 100.0f), 33);
    EXPECT_EQ(after_plus, 8.0f);
    EXPECT_FLOAT_EQ(after_min, view_zoom_min);
    EXPECT_EQ(std::lround(after_min * 100.0f), 4);
    EXPECT_TRUE(unfitted) << "the click's frame clears view_fitted";
    EXPECT_TRUE(app.view_fitted);
    EXPECT_FLOAT_EQ(app.view_zoom, fitted_zoom);
}

// How the board view shows the items: the share of the view's width or height, whichever is
// more, that the box around every item takes, the same for that box together with the first
// shot's frame, and whether both lie wholly in the view.
struct ItemsInView {
    float items = 0.0f;
    float with_first_frame = 0.0f;
    bool whole = false;
};

ItemsInView items_in_view(const EditorApp& app, FontContext& fonts) {
    const ItemMeasure measure = item_measure(fonts);
    const gfx::Rect rect = board_rect();
    const BoardViewport view =
        make_board_viewport(rect, app.view_centre, app.view_zoom, app.project.shape);
    const auto on_screen = [&](BoardRect box) {
        return gfx::Rect{board_to_screen(view, {box.min_x, box.min_y}),
                         board_to_screen(view, {box.max_x, box.max_y})};
    };
    const auto share = [&](const gfx::Rect& r) {
        return std::fmax(r.width() / rect.width(), r.height() / rect.height());
    };
    const std::vector<Element>& items = app.project.elements;
    BoardRect box = item_box(items.front(), measure(items.front()));
    for (const Element& item : items)
        box = united(box, item_box(item, measure(item)));
    const gfx::Rect both =
        on_screen(united(box, frame_box(app.project.shape, element_view(app.project, 0, measure))));
    return {share(on_screen(box)), share(both),
            both.min.x >= rect.min.x && both.min.y >= rect.min.y && both.max.x <= rect.max.x &&
                both.max.y <= rect.max.y};
}

// The sample made wide, tall and square, opened in turn: each opens with its items and its first
// shot's frame filling the board view, and "Fit all" after zooming in brings that view back.
TEST(EditorWindow, EveryShapeOpensAndFitsAllWithItsItemsFillingTheView) {
    const test::TempDir temp;
    const test::ScopedEnv data_home{"XDG_DATA_HOME", (temp.path() / "data").string()};
    EditorApp app;
    ASSERT_TRUE(open_project_file(app, fs::path(TAV_SOURCE_DIR) / "samples/leaf.tavrodoc"));
    const Project sample = app.project;
    FontContext fonts = build_font_context(text_font_families(sample.elements));
    const Shape shapes[] = {Shape::Wide, Shape::Tall, Shape::Square};
    std::vector<fs::path> files;
    for (const Shape shape : shapes) {
        files.push_back(temp.path() / (std::string(shape_word(shape)) + ".tavrodoc"));
        test::write_file(
            files.back(),
            project_to_json(reframe_project(sample, shape, item_measure(fonts))).value());
    }
    // Each shape takes 20 frames from its opening: a look at 6, " + " twice, a look at 14,
    // "Fit all", a look at 19.
    constexpr int phase = 20;
    const ZoomButtons zoom = zoom_buttons();
    test::WindowScript script;
    script.last_frame = phase * 3;
    for (int k = 0; k < 3; ++k) {
        script.captures.push_back(phase * k + 6);
        add_click(script, phase * k + 7, zoom.plus);
        add_click(script, phase * k + 10, zoom.plus);
        add_click(script, phase * k + 15, zoom.fit);
    }
    struct Looks {
        ItemsInView opened, zoomed, refitted;
    } looks[3];
    const test::WindowRun run = test::run_editor_frames(
        app, script,
        [&](int frame, GuiCtx&) {
            if (frame % phase == 0 && frame < script.last_frame) {
                ASSERT_TRUE(open_project_file(app, files.at(frame / phase)));
            }
        },
        [&](int frame, GuiCtx& ctx) {
            Looks& k = looks[std::min(frame / phase, 2)];
            if (frame % phase == 6) k.opened = items_in_view(app, ctx.gui.fonts);
            if (frame % phase == 14) k.zoomed = items_in_view(app, ctx.gui.fonts);
            if (frame % phase == 19) k.refitted = items_in_view(app, ctx.gui.fonts);
        });
    ASSERT_EQ(run.exit_code, 0);
    std::filesystem::create_directories(TAV_TEST_TEMP);
    for (int k = 0; k < 3; ++k) {
        const std::string word(shape_word(shapes[k]));
        SCOPED_TRACE(word);
        for (const ItemsInView& fitted : {looks[k].opened, looks[k].refitted}) {
            EXPECT_TRUE(fitted.whole);
            EXPECT_NEAR(fitted.with_first_frame, fit_share, 0.01f);
            EXPECT_GT(fitted.items, 0.55f);
        }
        EXPECT_GT(looks[k].zoomed.items, looks[k].opened.items * 1.5f) << "+ zooms in";
        EXPECT_FLOAT_EQ(looks[k].refitted.items, looks[k].opened.items);
        const WindowPicture& shown = run.pictures.at(phase * k + 6);
        ASSERT_TRUE(gfx::write_png(fs::path(TAV_TEST_TEMP) / ("editor-opened-" + word + ".png"),
                                   shown.width, shown.height, shown.rgba));
    }
}

// On the sample's Sun, small at the fitted zoom, the anchor's knob lies outside the selection
// box, and dragging it moves the anchor with the pointer: 40 right and 48 up, then 30 right.
TEST(EditorWindow, TheSunsAnchorKnobLiesOutsideItAndDragsTheAnchorOneToOne) {
    const test::TempDir data;
    const test::ScopedEnv data_home{"XDG_DATA_HOME", data.path().string()};
    EditorApp app;
    ASSERT_TRUE(open_project_file(app, fs::path(TAV_SOURCE_DIR) / "samples/leaf.tavrodoc"));
    const std::size_t sun = 1;
    ASSERT_EQ(std::get<Drawing>(app.project.elements[sun].kind).name, "Sun");
    app.selection = sun;
    const Vec2 sun_at = app.project.elements[sun].pos;
    const Vec2 moves[] = {{40.0f, -48.0f}, {30.0f, 0.0f}};
    struct Seen {
        Vec2 knob;
        Vec2 anchor;
        float beyond = 0.0f;    // points from the knob to the item's unturned box
        float rounding = 0.0f;  // points that hundredths of the box may leave
    };
    std::vector<Seen> seen;
    test::WindowScript script;
    script.last_frame = 50;
    for (int k = 0; k < 3; ++k)
        script.captures.push_back(5 + 15 * k);
    const auto look = [&](GuiCtx& ctx) {
        const Element& item = app.project.elements[sun];
        const BoardViewport view =
            make_board_viewport(board_rect(), app.view_centre, app.view_zoom, app.project.shape);
        const Size size = element_size(ctx.gui.fonts, item);
        const float s = pixels_per_board_unit(view);
        const Vec2 knob = anchor_handle(item, size, view);
        const Vec2 from_centre = knob - board_to_screen(view, item.pos);
        seen.push_back({knob, anchor_on_screen(item, size, view),
                        std::fmax(std::fabs(from_centre.x) - size.w * s / 2.0f,
                                  std::fabs(from_centre.y) - size.h * s / 2.0f),
                        (size.w + size.h) * s * 0.006f});
    };
    // Each drag: to the knob, press, eight steps, release; the knob is read the frame before.
    for (int k = 0; k < 2; ++k) {
        const int start = 6 + 15 * k;
        script.events.push_back(
            {start, [&, k](WindowEvents& e) { e.pointer_moved(seen.at(k).knob); }});
        script.events.push_back({start + 1, [](WindowEvents& e) { e.button(0, true); }});
        for (int step = 1; step <= 8; ++step) {
            script.events.push_back({start + 1 + step, [&, k, step](WindowEvents& e) {
                                         e.pointer_moved(seen.at(k).knob +
                                                         moves[k] * (step / 8.0f));
                                     }});
        }
        script.events.push_back({start + 11, [](WindowEvents& e) { e.button(0, false); }});
    }
    const test::WindowRun run =
        test::run_editor_frames(app, script, {}, [&](int frame, GuiCtx& ctx) {
            if (frame == 5 || frame == 20 || frame == 35) look(ctx);
        });
    ASSERT_EQ(run.exit_code, 0);
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& at : seen) {
        EXPECT_GE(at.beyond, bounds_margin + anchor_handle_clearance - 1e-3f)
            << "the knob lies outside the box";
    }
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const Vec2 moved = seen[k + 1].anchor - seen[k].anchor;
        EXPECT_NEAR(moved.x, moves[k].x, seen[k].rounding);
        EXPECT_NEAR(moved.y, moves[k].y, seen[k].rounding);
    }
    EXPECT_EQ(app.project.elements[sun].pos, sun_at) << "the Sun stays";
    std::filesystem::create_directories(TAV_TEST_TEMP);
    for (const auto& [frame, shown] : run.pictures) {
        ASSERT_TRUE(gfx::write_png(
            fs::path(TAV_TEST_TEMP) / ("editor-sun-anchor-" + std::to_string(frame) + ".png"),
            shown.width, shown.height, shown.rgba));
    }
}

// The sample opened with its card render finished at another height than the file holds: the
// measured height is no edit, so nothing is unsaved and Undo has nothing to do; Ctrl+Z twice after
// moving the sun brings it back, and Ctrl+Shift+Z moves it again.
TEST(EditorWindow, AnOpenedSampleMeasuresItsCardWithoutAnEdit) {
    const test::TempDir data;
    const test::ScopedEnv data_home{"XDG_DATA_HOME", data.path().string()};
    EditorApp app;
    ASSERT_TRUE(open_project_file(app, fs::path(TAV_SOURCE_DIR) / "samples" / "leaf.tavrodoc"));
    const auto card = std::ranges::find_if(app.project.elements, [](const Element& item) {
        return std::holds_alternative<Web>(item.kind);
    });
    const std::size_t card_index = static_cast<std::size_t>(card - app.project.elements.begin());
    const Web& web = std::get<Web>(card->kind);
    const std::string key = card_key(card->id, card->kind, card->color)->key;
    const float measured = web.h + 40.0f;
    test::write_finished_card(key, Baked{.w = web.w, .h = measured, .px = {14, 6}});
    const std::size_t sun = 1;
    ASSERT_EQ(std::get<Drawing>(app.project.elements[sun].kind).name, "Sun");
    const Vec2 sun_at = app.project.elements[sun].pos;

    const auto press = [](int frame, int mods) {
        return test::ScriptedEvent{frame, [mods](WindowEvents& events) {
                                       events.key(GLFW_KEY_Z, GLFW_PRESS, mods);
                                       events.key(GLFW_KEY_Z, GLFW_RELEASE, mods);
                                   }};
    };
    test::WindowScript script;
    script.captures = {8};
    script.last_frame = 34;
    script.events = {press(16, GLFW_MOD_CONTROL), press(20, GLFW_MOD_CONTROL),
                     press(26, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT)};
    struct Seen {
        bool unsaved = true;
        std::size_t steps = 99;
        std::string title;
        float card_h = 0.0f;
    } opened, undone;
    float sun_undone = 0.0f;
    const test::WindowRun run = test::run_editor(app, script, {}, [&](int frame) {
        const auto seen = [&] {
            return Seen{app.unsaved, app.undo_stack.size(), full_window_title(app),
                        std::get<Web>(app.project.elements[card_index].kind).h};
        };
        if (frame == 10) {
            opened = seen();
            app.project.elements[sun].pos.x += 200.0f;
        }
        if (frame == 24) {
            undone = seen();
            sun_undone = app.project.elements[sun].pos.x;
        }
    });
    with_card_frame_cache([&](CardFrameCache& cache) { cache.frames.erase(key); });
    ASSERT_EQ(run.exit_code, 0);

    EXPECT_FALSE(opened.unsaved);
    EXPECT_EQ(opened.steps, 0u) << "Undo stays disabled";
    EXPECT_EQ(opened.title, "leaf \u00b7 Tavrolin");
    EXPECT_EQ(opened.card_h, measured);
    EXPECT_EQ(sun_undone, sun_at.x);
    EXPECT_EQ(undone.steps, 0u);
    EXPECT_EQ(undone.card_h, measured);
    EXPECT_EQ(app.project.elements[sun].pos.x, sun_at.x + 200.0f) << "the move is redone";
    EXPECT_EQ(std::get<Web>(app.project.elements[card_index].kind).h, measured);
    std::filesystem::create_directories(TAV_TEST_TEMP);
    const WindowPicture& shown = run.pictures.at(8);
    ASSERT_TRUE(gfx::write_png(fs::path(TAV_TEST_TEMP) / "editor-opened-sample.png", shown.width,
                               shown.height, shown.rgba));
}

// Moves the pointer over the settings page until it rests on the tile of the shape aimed at, then
// clicks it: down the left of the tiles' row until the first tile, then along that row. A pick can
// move the row: the next click looks afresh.
class ShapeTileClick {
  public:
    explicit ShapeTileClick(Shape shape) : shape_(shape) {}

    // In the frame after the update: what the pointer rests on.
    void look() {
        const ImGuiWindow* scroll = right_panel_scroll_window();
        if (scroll == nullptr) return;
        const ImGuiID seed =
            ImHashStr("shape-tile", 0, ImHashStr(settings_page_scope, 0, scroll->ID));
        const auto tile = [&](Shape shape) { return ImHashData(&shape, sizeof shape, seed); };
        const ImGuiID hovered = ImGui::GetCurrentContext()->HoveredId;
        const Vec2 at{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
        if (!row_ && hovered == tile(Shape::Wide)) row_ = at;
        if (!target_ && hovered == tile(shape_)) target_ = at;
    }

    // Before the frame's update: the next pointer move, or the click once the tile is found.
    void step(WindowEvents& events) {
        constexpr float stride = 5.0f;
        if (clicked()) return;
        if (target_) {
            events.button(0, clicks_++ == 0);
        } else if (row_) {
            events.pointer_moved({row_->x + stride * static_cast<float>(along_++), row_->y});
        } else {
            const gfx::Rect panel =
                editing_layout({1360, 820})[static_cast<std::size_t>(EditingPanel::inspector)];
            events.pointer_moved({panel.min.x + 24.0f, panel.min.y + stride * down_++});
        }
    }

    bool clicked() const { return clicks_ == 2; }

  private:
    Shape shape_;
    std::optional<Vec2> row_;
    std::optional<Vec2> target_;
    float down_ = 0.0f;
    int along_ = 0;
    int clicks_ = 0;
};

// A wide board with a chart and a table 1100 wide switched to tall by a click on its tile, then
// back by Undo, then to square: each time each card is laid out again within the new safe width,
// its fields kept, and takes the height its render at that width measured; Undo gives back the
// wide layout.
TEST(EditorWindow, APickedShapeLaysWideCardsOutAgain) {
    const test::TempDir data;
    const test::ScopedEnv data_home{"XDG_DATA_HOME", data.path().string()};
    EditorApp app;
    app.project = new_project();
    for (const char* kind : {"chart", "table"}) {
        app.project.elements.push_back(
            new_element(app.project, Web{*new_card(kind), 1100.0f, 600.0f, 0.0f, 0.0f},
                        {0.0f, kind[0] == 'c' ? -400.0f : 400.0f}));
    }
    app.committed = app.project;
    const Project wide = app.project;
    struct Pick {
        Shape shape;
        float width;  // the safe width of the shape's frame
        float height;
    };
    const std::array<Pick, 2> picks{Pick{Shape::Tall, 864.0f, 700.0f},
                                    Pick{Shape::Square, 972.0f, 650.0f}};
    // Finished renders at every width, so that no browser is needed.
    for (const Element& item : wide.elements) {
        for (const auto& [w, h] :
             {std::pair{1100.0f, 600.0f}, std::pair{864.0f, 700.0f}, std::pair{972.0f, 650.0f}}) {
            Web web = std::get<Web>(item.kind);
            web.w = w;
            test::write_finished_card(card_key(item.id, web, item.color)->key,
                                      Baked{.w = w, .h = h, .px = {20, 10}});
        }
    }

    ShapeTileClick click(picks[0].shape);
    test::WindowScript script;
    script.last_frame = 600;
    for (int frame = 4; frame < 580; ++frame) {
        script.events.push_back({frame, [&](WindowEvents& events) { click.step(events); }});
    }
    // The board as each pick left it once its renders were taken.
    std::vector<Project> picked;
    Project undone;
    std::optional<WindowPicture> shown;
    int settled = -1;
    const test::WindowRun run =
        test::run_editor_frames(app, script, {}, [&](int frame, GuiCtx& ctx) {
            if (frame == 1) open_settings_section(shape_section_title);
            if (ctx.screenshot) {
                shown = std::move(*ctx.screenshot);
                ctx.screenshot.reset();
                ctx.close = true;
            }
            click.look();
            if (settled < 0 && click.clicked()) settled = frame + 12;
            if (frame != settled) return;
            picked.push_back(app.project);
            settled = -1;
            if (picked.size() == 1) {
                undo(app);
                undone = app.project;
                click = ShapeTileClick(picks[1].shape);
            } else {
                ctx.screenshot_wanted = true;
            }
        });
    ASSERT_EQ(run.exit_code, 0);
    ASSERT_EQ(picked.size(), picks.size());

    EXPECT_EQ(undone, wide);
    for (std::size_t p = 0; p < picks.size(); ++p) {
        SCOPED_TRACE(enum_name(picks[p].shape));
        EXPECT_EQ(picked[p].shape, picks[p].shape);
        for (std::size_t i = 0; i < wide.elements.size(); ++i) {
            const Web& before = std::get<Web>(wide.elements[i].kind);
            const Web& after = std::get<Web>(picked[p].elements[i].kind);
            EXPECT_EQ(after.w, picks[p].width) << i;
            EXPECT_EQ(after.h, picks[p].height) << i;
            EXPECT_EQ(after.card, before.card) << i;
        }
    }
    ASSERT_TRUE(shown);
    std::filesystem::create_directories(TAV_TEST_TEMP);
    ASSERT_TRUE(gfx::write_png(fs::path(TAV_TEST_TEMP) / "editor-square-cards.png", shown->width,
                               shown->height, shown->rgba));
}

}  // namespace
}  // namespace tav
