#include "cards/card_prerender.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "card_test_engine.h"
#include "cards/card_kinds.h"
#include "platform/time_limit.h"
#include "render/card_frames.h"

namespace tav {
namespace {

using namespace std::chrono_literals;

// Three quick edits of one item's number, and an item deleted before its worker woke up: only the
// last edit is rendered, and the others' states go.
TEST(PrerenderCards, RendersOnlyTheLastOfQuickEdits) {
    test::RealCardEngine engine;
    test::within(120s, [&] {
        std::vector<CardJob> jobs;
        for (const char* value : {"1", "12", "123"}) {
            Card card = *new_card("stat");
            card.animate = false;
            card.fields["value"] = value;
            jobs.push_back(test::card_job(card, 900.0f, 7));
        }
        jobs.push_back(test::card_job(*new_card("quote"), 1100.0f, 8));
        // What the texture loader does before it starts each worker.
        with_card_frame_cache([&](CardFrameCache& cache) {
            for (const CardJob& job : jobs) {
                cache.frames.insert_or_assign(job.key, CardRendering{});
                cache.wanted[job.item_id] = job.key;
            }
            cache.wanted.erase(8);
        });

        std::atomic<int> repaints = 0;
        std::vector<std::thread> workers;
        for (const CardJob& job : jobs)
            workers.emplace_back(prerender_cards, job, [&repaints] { ++repaints; });
        for (std::thread& worker : workers)
            worker.join();

        const CardJob& last = jobs[2];
        const std::optional<CardRender> state = load_card_frames(last.key);
        ASSERT_TRUE(state && std::holds_alternative<CardReady>(*state));
        EXPECT_TRUE(std::filesystem::exists(card_frame_path(last.key, 0)));
        EXPECT_EQ(repaints, 1);
        for (const CardJob& dropped : {jobs[0], jobs[1], jobs[3]}) {
            EXPECT_EQ(load_card_frames(dropped.key), std::nullopt) << dropped.key;
            EXPECT_FALSE(std::filesystem::exists(card_dir(dropped.key))) << dropped.key;
        }
    });
}

}  // namespace
}  // namespace tav
