#include "mcp/tools/progress_ticker.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

struct Report {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    std::string note;
};

struct ReportLog {
    std::mutex mutex;
    std::vector<Report> reports;

    CallWatch watch() {
        return {.progress = [this](std::uint64_t done, std::uint64_t total, std::string_view note) {
            const std::lock_guard lock(mutex);
            reports.push_back({done, total, std::string(note)});
        }};
    }
};

TEST(ProgressTicker, ReportsTheStepsMeasuredOrElseTheWholeSecondsRun) {
    // A measured step: each tick passes the reading on; a reading without a total is held back.
    ReportLog measured;
    const CallWatch measured_watch = measured.watch();
    std::atomic<std::uint64_t> frame{0};
    {
        const ProgressTicker ticker(measured_watch, "Drawing", [&] {
            return ProgressTicker::Reading{.done = frame.load(), .total = frame > 0 ? 10u : 0u};
        });
        std::this_thread::sleep_for(3 * progress_tick_interval);
        frame = 4;
        std::this_thread::sleep_for(3 * progress_tick_interval);
    }
    ASSERT_FALSE(measured.reports.empty());
    for (const Report& report : measured.reports) {
        EXPECT_EQ(report.done, 4u);
        EXPECT_EQ(report.total, 10u);
        EXPECT_EQ(report.note, "Drawing");
    }

    // A step that can't tell how far it is: its whole seconds, total unknown, none before the
    // first second.
    ReportLog timed;
    const CallWatch timed_watch = timed.watch();
    {
        const ProgressTicker ticker(timed_watch, "Installing the model");
        std::this_thread::sleep_for(std::chrono::milliseconds(1400));
    }
    ASSERT_FALSE(timed.reports.empty());
    EXPECT_EQ(timed.reports.front().done, 1u);
    EXPECT_EQ(timed.reports.front().total, 0u);
    EXPECT_EQ(timed.reports.front().note, "Installing the model");

    // Nothing ticks for a call that asked for no progress, and the ticker ends with its scope.
    bool measured_without_progress = false;
    {
        const CallWatch silent;
        const ProgressTicker ticker(silent, "Drawing", [&] {
            measured_without_progress = true;
            return ProgressTicker::Reading{};
        });
        std::this_thread::sleep_for(2 * progress_tick_interval);
    }
    EXPECT_FALSE(measured_without_progress);
    const std::size_t after_end = timed.reports.size();
    std::this_thread::sleep_for(2 * progress_tick_interval);
    EXPECT_EQ(timed.reports.size(), after_end);
}

}  // namespace
}  // namespace tav
