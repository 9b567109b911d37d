// The item inspector in the editor's window, through the real runner (run through
// tools/with-display).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/editing_layout.h"
#include "app/starter_project.h"
#include "cards/card_kinds.h"
#include "gfx/png.h"
#include "panels/inspector_panel.h"
#include "panels/item_inspector.h"
#include "panels/panel_window.h"
#include "render/baked_record.h"
#include "render/card_frames.h"
#include "render/card_key.h"
#include "tests/cards/card_engine_places.h"
#include "tests/panels/editor_run.h"
#include "tests/panels/window_fixture.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

constexpr int page_frame = 12;
// Late enough for the sections scrolled into view to finish turning their triangles.
constexpr int scrolled_page_frame = 40;
constexpr uint32_t card_px_width = 900;
constexpr uint32_t card_px_height = 400;

// The editor on `app` in a window `height` high, the inspector's sections `open` opened after
// the first frame and `after` run after every frame's update; the pictures of `captures`.
test::WindowRun inspector_run(EditorApp& app, std::vector<std::string_view> open,
                              std::vector<int> captures, int height = 820,
                              const std::function<void(int frame)>& after = {}) {
    test::WindowScript script;
    script.settings.height = height;
    script.captures = captures;
    script.last_frame = captures.back() + 2;
    test::WindowRun run = test::run_editor(app, script, {}, [&](int frame) {
        // The right panel exists once the first frame has drawn it.
        if (frame == 0) {
            for (const std::string_view title : open)
                EXPECT_TRUE(open_inspector_section(title)) << title;
        }
        if (after) after(frame);
    });
    EXPECT_EQ(run.exit_code, 0);
    return run;
}

// A finished still render of `key` in the card cache: a pale card with an orange band, as the
// browser would have left it.
void write_finished_card(const std::string& key) {
    std::vector<uint8_t> rgba(std::size_t{card_px_width} * card_px_height * 4);
    for (uint32_t y = 0; y < card_px_height; ++y) {
        for (uint32_t x = 0; x < card_px_width; ++x) {
            const bool band = y >= 60 && y < 90 && x >= 60 && x < 420;
            const std::size_t at = (std::size_t{y} * card_px_width + x) * 4;
            rgba[at] = band ? 232 : 248;
            rgba[at + 1] = band ? 112 : 246;
            rgba[at + 2] = band ? 46 : 240;
            rgba[at + 3] = 255;
        }
    }
    const std::filesystem::path frame = card_frame_path(key, 0);
    std::filesystem::create_directories(frame.parent_path());
    ASSERT_TRUE(gfx::write_png(frame, card_px_width, card_px_height, rgba));
    test::write_file(frame.parent_path() / "meta.json",
                     write_baked_json(Baked{.w = 900,
                                            .h = 400,
                                            .px = {card_px_width, card_px_height},
                                            .frames = 0,
                                            .fps = 25,
                                            .secs = 0}));
}

TEST(InspectorWindow, TheStartersTextWithEverySectionOpen) {
    const test::CardEnginePlaces places;  // a data folder of its own
    EditorApp app;
    app.project = starter_project();
    app.committed = app.project;
    app.selection = 0;
    // The page is taller than the window: its top, then its bottom once scrolled.
    const test::WindowRun run =
        inspector_run(app,
                      {content_section_title, animation_section_title, camera_section_title,
                       voice_over_section_title, order_section_title},
                      {page_frame, scrolled_page_frame}, 1000, [](int frame) {
                          if (frame != page_frame) return;
                          ImGuiWindow* page = right_panel_scroll_window();
                          ASSERT_NE(page, nullptr);
                          ImGui::SetScrollY(page, page->ScrollMax.y);
                      });
    test::expect_window_matches_golden("inspector-text-item", run.pictures.at(page_frame));
    test::expect_window_matches_golden("inspector-text-item-scrolled",
                                       run.pictures.at(scrolled_page_frame));
}

TEST(InspectorWindow, AStatCardReadyAsAStill) {
    const test::CardEnginePlaces places;
    with_card_frame_cache([](CardFrameCache& cache) { cache = {}; });
    EditorApp app;
    app.project = starter_project();
    Element card = new_element(app.project, Web{*new_card("stat"), 900, 400, 0, 0}, {-40, -40});
    const std::string key = card_key(card.id, card.kind, card.color)->key;
    write_finished_card(key);
    app.project.elements.push_back(std::move(card));
    app.committed = app.project;
    app.selection = app.project.elements.size() - 1;
    const test::WindowRun run = inspector_run(app, {content_section_title}, {page_frame});
    EXPECT_EQ(load_card_frames(key),
              std::optional<CardRender>(CardReady{Baked{.w = 900,
                                                        .h = 400,
                                                        .px = {card_px_width, card_px_height},
                                                        .frames = 0,
                                                        .fps = 25,
                                                        .secs = 0}}))
        << "read from the finished folder, not rendered";
    test::expect_window_matches_golden("inspector-stat-card", run.pictures.at(page_frame));
    with_card_frame_cache([](CardFrameCache& cache) { cache = {}; });
}

TEST(InspectorWindow, TheExitDialPointsAlongTheExitAngle) {
    const test::CardEnginePlaces places;
    EditorApp app;
    app.project = starter_project();
    Element& bulb = app.project.elements[1];
    bulb.exit = Exit::SlideOutAngle;
    bulb.exit_angle = 45.0f;
    app.committed = app.project;
    app.selection = 1;
    const test::WindowRun run = inspector_run(app, {animation_section_title}, {page_frame});
    test::expect_window_matches_golden("inspector-exit-dial", run.pictures.at(page_frame));
}

}  // namespace
}  // namespace tav
