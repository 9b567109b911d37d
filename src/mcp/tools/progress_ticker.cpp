/*
 * Runs a thread that wakes at each tick and reports either the measured progress or the seconds
 * elapsed. Destroying the ticker asks the thread to stop and joins it, so no report comes after
 * that.
 */
#include "mcp/tools/progress_ticker.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>

namespace tav {

ProgressTicker::ProgressTicker(const CallWatch& watch, std::string_view note,
                               std::function<Reading()> measure) {
    if (!watch.progress) return;
    thread_ = std::jthread(
        [&watch, note = std::string(note), measure = std::move(measure)](std::stop_token stop) {
            const auto started = std::chrono::steady_clock::now();
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            // The predicate is always false, so the loop goes on after a timeout and after a stop
            // alike, and the check below ends it. A stop request wakes the wait at once.
            while (!wake.wait_for(lock, stop, progress_tick_interval, [] { return false; })) {
                if (stop.stop_requested()) return;
                if (measure) {
                    const Reading reading = measure();
                    // A total of 0 skips this tick's report.
                    if (reading.total != 0)
                        watch.report(reading.done, reading.total,
                                     reading.note.empty() ? note : reading.note);
                } else {
                    const auto ran = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::steady_clock::now() - started);
                    if (ran.count() > 0)
                        watch.report(static_cast<std::uint64_t>(ran.count()), 0, note);
                }
            }
        });
}

}  // namespace tav
