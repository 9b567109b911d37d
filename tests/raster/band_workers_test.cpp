#include "raster/band_workers.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/processors.h"
#include "tests/platform/affinity_child.h"

namespace tav {
namespace {

// Each call visits every row once, in bands of whole rows, however often the kept threads are
// reused and from however many calling threads at once.
TEST(BandWorkersThreads, EveryRowIsVisitedOncePerCall) {
    auto visit_all = [](uint32_t width, uint32_t height, int calls) {
        std::vector<uint8_t> frame(std::size_t{width} * height * 4, 0);
        for (int call = 0; call < calls; ++call) {
            auto bump = [&](std::span<uint8_t> rows, uint32_t first_row) {
                ASSERT_EQ(rows.size() % (std::size_t{width} * 4), 0u);
                ASSERT_EQ(rows.data(), frame.data() + std::size_t{first_row} * width * 4);
                for (uint8_t& byte : rows)
                    ++byte;
            };
            run_in_bands(frame, width, height, bump);
        }
        for (const uint8_t byte : frame)
            if (byte != calls) return false;
        return true;
    };
    for (const uint32_t height : {1u, 15u, 16u, 17u, 100u, 1081u})
        EXPECT_TRUE(visit_all(3, height, 5)) << height << " rows";

    std::vector<std::jthread> callers;
    std::atomic<int> wrong = 0;
    for (int i = 0; i < 4; ++i) {
        callers.emplace_back([&, i] {
            if (!visit_all(7, 200 + i, 20)) ++wrong;
        });
    }
    callers.clear();
    EXPECT_EQ(wrong, 0);
}

// A fault in any band reaches the caller once every band has ended; the next call works.
TEST(BandWorkersThreads, AFaultInABandReachesTheCallerAfterTheOthersEnd) {
    std::vector<uint8_t> frame(4 * 1000 * 4);
    for (const uint32_t faulty_row : {0u, 999u}) {
        std::atomic<int> ended = 0;
        auto work = [&](std::span<uint8_t> rows, uint32_t first_row) {
            if (faulty_row >= first_row && faulty_row < first_row + rows.size() / 16) {
                throw std::runtime_error("row " + std::to_string(faulty_row));
            }
            ++ended;
        };
        try {
            run_in_bands(frame, 4, 1000, work);
            ADD_FAILURE() << "no fault for row " << faulty_row;
        } catch (const std::runtime_error& fault) {
            EXPECT_EQ(fault.what(), "row " + std::to_string(faulty_row));
        }
        const uint32_t bands = plan_bands(1000, usable_processors()).bands;
        EXPECT_EQ(ended, static_cast<int>(bands) - 1);
    }
    std::atomic<int> rows_seen = 0;
    auto count = [&](std::span<uint8_t> rows, uint32_t) { rows_seen += rows.size() / 16; };
    run_in_bands(frame, 4, 1000, count);
    EXPECT_EQ(rows_seen, 1000);
    EXPECT_THROW(run_in_bands(frame, 4, 999, count), std::invalid_argument);
}

// A frame's bands run on no more threads than the processors the process may use (taskset, a
// container), however many the machine has.
TEST(BandWorkers, RunOnNoMoreThreadsThanTheProcessMayUse) {
    for (const unsigned processors : {1u, 2u}) {
        const std::optional<uint32_t> threads = test::measured_on_processors(processors, [] {
            constexpr uint32_t width = 4;
            constexpr uint32_t height = 1080;
            std::vector<uint8_t> frame(std::size_t{width} * height * 4, 0);
            std::mutex mutex;
            std::set<std::thread::id> seen;
            auto note = [&](std::span<uint8_t>, uint32_t) {
                // Long enough for every thread of the pool to take a band.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                const std::lock_guard lock(mutex);
                seen.insert(std::this_thread::get_id());
            };
            run_in_bands(frame, width, height, note);
            return static_cast<uint32_t>(seen.size());
        });
        if (!threads)
            GTEST_SKIP() << "this process may use fewer than " << processors << " processors";
        EXPECT_GE(*threads, 1u) << processors;
        EXPECT_LE(*threads, processors);
    }
}

}  // namespace
}  // namespace tav
