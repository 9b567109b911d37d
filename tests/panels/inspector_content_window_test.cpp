// The item inspector's Content section in the editor's window, through the real runner (run
// through tools/with-display).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/editing_layout.h"
#include "app/starter_project.h"
#include "cards/card_kinds.h"
#include "gfx/png.h"
#include "panels/inspector_panel.h"
#include "panels/item_inspector.h"
#include "panels/section_header.h"
#include "render/baked_record.h"
#include "render/card_frames.h"
#include "render/card_key.h"
#include "tests/cards/card_engine_places.h"
#include "tests/panels/editor_run.h"
#include "tests/panels/window_fixture.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

constexpr int content_captured_frame = 12;
constexpr uint32_t card_px_width = 900;
constexpr uint32_t card_px_height = 400;

// A finished still render of `key` in the card cache: a pale card with an orange band, as the
// browser would have left it.
void write_finished_card(const std::string& key) {
    // Widening the first factor makes the whole product a size_t. The buffer takes 900 × 400 × 4 =
    // 1,440,000 bytes, four for each pixel.
    std::vector<uint8_t> rgba(std::size_t{card_px_width} * card_px_height * 4);
    for (uint32_t y = 0; y < card_px_height; ++y) {
        for (uint32_t x = 0; x < card_px_width; ++x) {
            // The upper limits are exclusive, so the band covers 360 × 30 pixels. Its first pixel,
            // (60, 60), starts at byte (60 × 900 + 60) × 4 = 216,240.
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
    // A failed ASSERT leaves only this helper, not the test that called it, and the record below
    // is then not written.
    ASSERT_TRUE(gfx::write_png(frame, card_px_width, card_px_height, rgba));
    // The record lies beside the frame and must agree with the picture's size. Its values are the
    // ones the test expects back from load_card_frames, with 0 frames and 0 seconds for a still.
    test::write_file(frame.parent_path() / "meta.json",
                     write_baked_json(Baked{.w = 900,
                                            .h = 400,
                                            .px = {card_px_width, card_px_height},
                                            .frames = 0,
                                            .fps = 25,
                                            .secs = 0}));
}

TEST(InspectorContentWindow, AStatCardReadyAsAStill) {
    const test::CardEnginePlaces places;
    // Emptying the cache in memory makes the lookup go to the folder written below, and the same
    // call at the end keeps this card from reaching later tests.
    with_card_frame_cache([](CardFrameCache& cache) { cache = {}; });
    EditorApp app;
    app.project = starter_project();
    Element card = new_element(app.project, Web{*new_card("stat"), 900, 400, 0, 0}, {-40, -40});
    // The key is taken while the card is still whole, because it is moved into the project further
    // down.
    const std::string key = card_key(card.id, card.kind, card.color)->key;
    write_finished_card(key);
    app.project.elements.push_back(std::move(card));
    app.committed = app.project;
    // The card was appended last, so its index is the new size minus one, which is right only
    // after the push.
    app.selection = app.project.elements.size() - 1;

    test::WindowScript script;
    script.captures = {content_captured_frame};
    // The run goes on for two frames after the captured one, up to frame 14.
    script.last_frame = content_captured_frame + 2;
    test::WindowRun run = test::run_editor(app, script, {}, [](int frame) {
        // The section is opened once, on the first frame, which leaves the frames up to the
        // capture to draw it open.
        if (frame != 0) return;
        const std::string_view inspector =
            editing_panels[static_cast<std::size_t>(EditingPanel::inspector)].id;
        open_child_section(inspector, right_panel_scroll, item_inspector_scope,
                           content_section_title, true);
    });
    ASSERT_EQ(run.exit_code, 0);
    // Equal numbers show that the record on disk was loaded, and the picture below then shows that
    // the inspector drew it.
    EXPECT_EQ(load_card_frames(key),
              std::optional<CardRender>(CardReady{Baked{.w = 900,
                                                        .h = 400,
                                                        .px = {card_px_width, card_px_height},
                                                        .frames = 0,
                                                        .fps = 25,
                                                        .secs = 0}}))
        << "read from the finished folder, not rendered";
    test::expect_window_matches_golden("inspector-stat-card",
                                       run.pictures.at(content_captured_frame));
    with_card_frame_cache([](CardFrameCache& cache) { cache = {}; });
}

}  // namespace
}  // namespace tav
