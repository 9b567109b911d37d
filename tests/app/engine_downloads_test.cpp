/*
 * Checks that the card engine and the vector engine are each downloaded at most once at a time,
 * and that a board's request starts the vector one. Starting a download lists a task under a key,
 * and a second start under the same key adds nothing. Every test that starts a worker drains the
 * task channel until idle, so that the worker has answered before the editor goes away.
 */
#include "app/engine_downloads.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/thorvg/thorvg_slot.h"
#include "tests/app/editor_fixture.h"
#include "tests/app/offline_engines.h"

namespace tav {
namespace {

std::vector<std::string> task_labels(const EditorApp& app) {
    std::vector<std::string> labels;
    for (const Task& task : app.tasks)
        labels.push_back(task.label + " (" + task.key + ")");
    return labels;
}

// Two starts of each kind must leave one task of each, in the order of their first start.
TEST(EngineDownloads, EachIsListedOnceAndBothMayRunTogether) {
    const test::OfflineEngines offline;
    test::EditorFixture f;
    f.next_frame(1.0);
    start_card_engine_download(*f.app, f.ctx);
    start_card_engine_download(*f.app, f.ctx);
    start_thorvg_download(*f.app, f.ctx);
    start_thorvg_download(*f.app, f.ctx);
    EXPECT_EQ(task_labels(*f.app),
              (std::vector<std::string>{"Getting the card engine… (cards)",
                                        "Getting the ThorVG engine… (thorvg)"}));
    // Each worker answers on the task channel: here with its failure, as nothing is served.
    ASSERT_TRUE(test::drain_until_idle(*f.app, f.ctx));
    // The failed downloads have to leave a message for the user.
    ASSERT_TRUE(f.app->status);
    EXPECT_FALSE(f.app->status->empty());
    for (const test::FixtureRequest& request : offline.server().requests())
        EXPECT_TRUE(request.target.starts_with("/pypi/") ||
                    request.target.starts_with("/chrome-for-testing/"))
            << request.target;
}

// This executable has no vector engine, so a hand that asks for one starts its download.
TEST(EngineDownloads, TheVectorEngineCheckStartsTheDownloadWhenTheBoardAsked) {
    ASSERT_FALSE(thorvg_loaded()) << "app_tests runs without a vector engine";
    const struct {
        const char* what;
        bool wanted;
        bool listed;
        std::size_t tasks;
    } cases[] = {
        {"asked for", true, false, 1},
        {"not asked for", false, false, 0},
        {"asked for while it downloads", true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::OfflineEngines offline;
        test::EditorFixture f;
        f.next_frame(1.0);
        // The request is a flag that the check must clear in all three cases, or each later frame
        // would ask again.
        f.app->textures.wants_engine = c.wanted;
        if (c.listed) f.app->tasks.push_back(Task{"Getting the ThorVG engine…", "thorvg"});
        vector_engine_check(*f.app, f.ctx);
        EXPECT_FALSE(f.app->textures.wants_engine);
        EXPECT_EQ(f.app->tasks.size(), c.tasks);
        if (c.tasks > 0) {
            EXPECT_EQ(f.app->tasks[0].key, "thorvg");
        }
        // The listed task was put there by hand and has no worker behind it, so waiting for it
        // would never end.
        if (!c.listed) {
            ASSERT_TRUE(test::drain_until_idle(*f.app, f.ctx));
        }
    }
}

}  // namespace
}  // namespace tav
