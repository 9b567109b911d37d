#include "cards/card_prerender.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cards/card_kinds.h"
#include "render/card_frames.h"
#include "tests/cards/card_test_engine.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

using namespace std::chrono_literals;

// Where a card goes in the queue: ahead of every card an earlier pass queued, behind those of its
// own pass, so a new or changed card is rendered next while one pass's cards keep their order.
TEST(CardQueue, ANewerPassGoesFirstAndAPassKeepsItsOrder) {
    const struct {
        std::vector<std::pair<std::string, uint64_t>> queued;  // key and pass, in queuing order
        std::vector<std::string> order;
    } cases[] = {
        {{{"a", 1}, {"b", 1}, {"c", 1}}, {"a", "b", "c"}},
        {{{"a", 1}, {"b", 1}, {"c", 2}}, {"c", "a", "b"}},
        {{{"a", 1}, {"b", 2}, {"c", 2}, {"d", 3}}, {"d", "b", "c", "a"}},
    };
    for (const auto& c : cases) {
        CardQueue queue;
        for (const auto& [key, pass] : c.queued) {
            QueuedCard card;
            card.job.key = key;
            card.batch = pass;
            queue_card(queue, std::move(card));
        }
        std::vector<std::string> order;
        for (const QueuedCard& card : queue)
            order.push_back(card.job.key);
        EXPECT_EQ(order, c.order) << c.order.front();
    }
}

// Cards queued as the texture loader queues them: the newest is rendered first, then the rest in
// order; of three quick edits of one item only the last is rendered, and a card whose item went
// renders nothing. The states of those left out go.
TEST(CardQueue, RendersTheNewestFirstAndOnlyWhatItsItemStillWants) {
    test::RealCardEngine engine;
    test::within(120s, [&] {
        const auto still = [](std::string_view kind, std::string_view field,
                              std::string_view value) {
            Card card = *new_card(kind);
            card.animate = false;
            card.fields[std::string(field)] = value;
            return card;
        };
        struct Asked {
            CardJob job;
            uint64_t pass;
        };
        const std::vector<Asked> asked = {
            {test::card_job(still("stat", "value", "9"), 900.0f, 9), 1},
            {test::card_job(still("stat", "value", "1"), 900.0f, 7), 1},
            {test::card_job(still("quote", "quote", "Gone"), 900.0f, 8), 1},
            {test::card_job(still("stat", "value", "12"), 900.0f, 7), 2},
            {test::card_job(still("stat", "value", "123"), 900.0f, 7), 3},
            {test::card_job(still("stat", "value", "New"), 900.0f, 10), 4},
        };
        std::mutex lock;
        std::vector<std::string> finished;
        for (const Asked& card : asked) {
            // What the texture loader does before it queues a card.
            with_card_frame_cache([&](CardFrameCache& cache) {
                cache.frames.insert_or_assign(card.job.key, CardRendering{});
                cache.wanted[card.job.item_id] = card.job.key;
            });
            const std::string key = card.job.key;
            request_card_render(card.job, card.pass, [&lock, &finished, key] {
                const std::lock_guard held(lock);
                const std::optional<CardRender> state = load_card_frames(key);
                if (state && std::holds_alternative<CardReady>(*state) &&
                    std::ranges::find(finished, key) == finished.end())
                    finished.push_back(key);
            });
        }
        with_card_frame_cache([](CardFrameCache& cache) { cache.wanted.erase(8); });

        const std::vector<std::string> rendered = {asked[5].job.key, asked[4].job.key,
                                                   asked[0].job.key};
        const auto all_taken = [&] {
            const std::lock_guard held(lock);
            return finished.size() == rendered.size() &&
                   with_card_frame_cache([&](CardFrameCache& cache) {
                       return std::ranges::none_of(asked, [&](const Asked& card) {
                           const auto state = cache.frames.find(card.job.key);
                           return state != cache.frames.end() &&
                                  std::holds_alternative<CardRendering>(state->second);
                       });
                   });
        };
        while (!all_taken())
            std::this_thread::sleep_for(20ms);
        EXPECT_EQ(finished, rendered);
        for (const std::size_t dropped : {1, 2, 3}) {
            const std::string& key = asked[dropped].job.key;
            EXPECT_EQ(load_card_frames(key), std::nullopt) << dropped;
            EXPECT_FALSE(std::filesystem::exists(card_dir(key))) << dropped;
        }
    });
}

}  // namespace
}  // namespace tav
