#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "app/edit_history.h"
#include "app/project_open.h"
#include "app/update.h"
#include "app/window_title.h"
#include "render/card_frames.h"
#include "render/card_key.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/render/finished_card.h"

namespace tav {
namespace {

// An editor on the real sample project, in a data folder of its own. Its card renders are under
// way until renders_finish, and then measure `extra` board units more height than the file holds,
// so that measuring them changes the project.
struct SampleFixture : test::EditorFixture {
    SampleFixture() {
        const std::filesystem::path sample =
            std::filesystem::path(TAV_SOURCE_DIR) / "samples" / "leaf.tavrodoc";
        EXPECT_TRUE(open_project_file(*app, sample));
        ctx.title = full_window_title(*app);
        for (const Element& item : app->project.elements) {
            if (!std::holds_alternative<Web>(item.kind)) continue;
            keys.push_back(card_key(item.id, item.kind, item.color)->key);
            set_card_render(keys.back(), CardRendering{});
        }
    }
    ~SampleFixture() {
        with_card_frame_cache([&](CardFrameCache& cache) {
            for (const std::string& key : keys)
                cache.frames.erase(key);
        });
    }

    void renders_finish(float extra) {
        for (const Element& item : app->project.elements) {
            const auto* web = std::get_if<Web>(&item.kind);
            if (web == nullptr) continue;
            const std::string key = card_key(item.id, item.kind, item.color)->key;
            const Baked baked{.w = web->w, .h = web->h + extra, .px = {14, 6}};
            test::write_finished_card(key, baked);
            set_card_render(key, CardReady{baked});
        }
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            update(*app, next_frame(time), {});
            time += 0.016;
        }
    }

    const Web& card() {
        const auto found = std::ranges::find_if(app->project.elements, [](const Element& item) {
            return std::holds_alternative<Web>(item.kind);
        });
        return std::get<Web>(found->kind);
    }
    Element& sun() {
        return *std::ranges::find_if(app->project.elements, [](const Element& item) {
            const auto* drawing = std::get_if<Drawing>(&item.kind);
            return drawing != nullptr && drawing->name == "Sun";
        });
    }

    std::vector<std::string> keys;
    double time = 1.0;
    test::TempDir temp;  // no finished folders on disk
    test::ScopedEnv data{"XDG_DATA_HOME", temp.path().string()};
};

TEST(MeasuredCards, AFreshlyOpenedSampleIsUnchangedAndHasNothingToUndo) {
    SampleFixture f;
    const float in_file = f.card().h;
    f.renders_finish(40.0f);
    f.frames(3);
    EXPECT_EQ(f.card().h, in_file + 40.0f) << "the card takes its measured height";
    EXPECT_FALSE(f.app->unsaved);
    EXPECT_EQ(f.ctx.title, "leaf \u00b7 Tavrolin");
    EXPECT_TRUE(f.app->undo_stack.empty()) << "Undo stays disabled";

    // Move the sun; Undo twice brings it back and stops there; Redo moves it again.
    const Vec2 sun_at = f.sun().pos;
    f.sun().pos.x += 200.0f;
    f.frames(1);
    ASSERT_EQ(f.app->undo_stack.size(), 1u);
    undo(*f.app);
    f.frames(1);
    undo(*f.app);
    f.frames(1);
    EXPECT_EQ(f.sun().pos, sun_at);
    EXPECT_EQ(f.card().h, in_file + 40.0f);
    EXPECT_TRUE(f.app->undo_stack.empty());
    ASSERT_EQ(f.app->redo_stack.size(), 1u);
    redo(*f.app);
    f.frames(1);
    EXPECT_EQ(f.sun().pos.x, sun_at.x + 200.0f);
    EXPECT_EQ(f.card().h, in_file + 40.0f);
}

// A render that finishes after edits were recorded measures the card in every step too: undoing
// and redoing them never brings the unmeasured height back, nor records the measuring as an edit.
TEST(MeasuredCards, ARenderFinishingLaterReachesEveryStep) {
    SampleFixture f;
    const float in_file = f.card().h;
    const Vec2 sun_at = f.sun().pos;
    for (int move = 0; move < 2; ++move) {
        f.sun().pos.x += 100.0f;
        f.frames(1);
    }
    undo(*f.app);
    f.frames(1);
    ASSERT_EQ(f.app->undo_stack.size(), 1u);
    ASSERT_EQ(f.app->redo_stack.size(), 1u);

    f.renders_finish(40.0f);
    f.frames(1);
    EXPECT_EQ(f.app->undo_stack.size(), 1u);
    EXPECT_EQ(f.app->redo_stack.size(), 1u) << "the measuring is no edit that empties Redo";
    for (const Project& step : {f.app->committed, f.app->undo_stack[0], f.app->redo_stack[0]}) {
        const auto card = std::ranges::find_if(step.elements, [](const Element& item) {
            return std::holds_alternative<Web>(item.kind);
        });
        EXPECT_EQ(std::get<Web>(card->kind).h, in_file + 40.0f);
    }

    undo(*f.app);
    f.frames(1);
    EXPECT_EQ(f.sun().pos, sun_at);
    EXPECT_EQ(f.card().h, in_file + 40.0f);
    EXPECT_EQ(f.app->redo_stack.size(), 2u);
    redo(*f.app);
    redo(*f.app);
    f.frames(1);
    EXPECT_EQ(f.sun().pos.x, sun_at.x + 200.0f);
    EXPECT_EQ(f.card().h, in_file + 40.0f);
    EXPECT_TRUE(f.app->redo_stack.empty());
}

}  // namespace
}  // namespace tav
