// Every ready-made moment, inserted from its defaults into an empty board of each shape and
// painted at the end of its shot, one cell each in table order. TAV_UPDATE_GOLDEN=1 rewrites the
// pictures: look at every cell before committing (nothing overlaps, arrows follow the reading,
// Tall narrows cards and rewraps texts, each moment framed whole).
#include <span>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "direction/insert_snippet.h"
#include "direction/snippet_table.h"
#include "export/export_preparation.h"
#include "model/timing.h"
#include "render/element_size.h"
#include "tests/board/scene_still.h"
#include "tests/cards/card_test_engine.h"
#include "tests/gfx/golden.h"

namespace tav {
namespace {

TEST(MomentsSheet, EveryMomentInEachShape) {
    const test::RealCardEngine engine;
    FontContext fonts = build_font_context({});
    const ItemMeasure measure = item_measure(fonts);
    const struct {
        Shape shape;
        uint32_t width;
        uint32_t height;
        uint32_t columns;
        const char* name;
        gfx::Rect line_end;
    } shapes[] = {
        // The browser rasterises the right end of the steps card's line, where a scale animation
        // has just ended, a few levels apart from run to run: the sheet's few pixels there are
        // left out.
        {Shape::Wide, 384, 216, 5, "moments-wide", {{673.0f, 551.0f}, {678.0f, 560.0f}}},
        {Shape::Tall, 162, 288, 7, "moments-tall", {{776.0f, 420.0f}, {781.0f, 429.0f}}},
    };
    for (const auto& s : shapes) {
        std::vector<test::Still> stills;
        for (const Snippet& snippet : SNIPPETS) {
            Project project = new_project();
            project.shape = s.shape;
            ASSERT_TRUE(insert_snippet(project, snippet.key, {}, measure)) << snippet.key;
            // Cards take their rendered heights, as an export's frames show them.
            ExportProgress progress;
            const auto painted = prepare_export_project(project, progress);
            ASSERT_TRUE(painted) << painted.error();
            test::StillPainter painter(*painted);
            stills.push_back(
                painter.paint(compute_total_secs(*painted) - 0.05f, s.width, s.height));
        }
        const test::Still sheet = test::tile_stills(stills, s.columns);
        test::expect_matches_golden(std::filesystem::path(TAV_SOURCE_DIR) /
                                        fmt::format("tests/direction/golden/{}.png", s.name),
                                    sheet.width, sheet.height, sheet.bytes,
                                    std::span(&s.line_end, 1));
    }
}

}  // namespace
}  // namespace tav
