/*
 * Holds the one shared browser session behind a mutex and closes it when it has been idle too
 * long. Renders borrow the session through a holder that keeps the lock, while a detached thread
 * wakes periodically and stops an unused session.
 */
#include "cards/browser_session.h"

#include <system_error>
#include <thread>
#include <utility>

namespace tav {

std::atomic<std::uint64_t> card_engine_idle_limit_secs{180};

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds watchdog_period{15};

struct SessionSlot {
    std::mutex lock;
    std::optional<BrowserSession> session;
};

SessionSlot& session_slot() {
    static SessionSlot slot;
    return slot;
}

std::atomic<bool> watchdog_started{false};

}  // namespace

HeldBrowserSession hold_browser_session() {
    SessionSlot& slot = session_slot();
    // The mutex is not recursive: a thread that still has a holder must not call this or
    // close_card_engine.
    return HeldBrowserSession(std::unique_lock(slot.lock), slot.session);
}

void stop_held_browser(std::optional<BrowserSession>& session) {
    if (!session) return;
    BrowserSession stopping = std::move(*session);
    // Moving from the session leaves the optional engaged, so it is emptied explicitly, and before
    // the stop: if that throws, the slot is already empty.
    session.reset();
    stop_browser(std::move(stopping));
}

void start_card_engine_watchdog_once() {
    // The exchange lets just one of several simultaneous callers see false and start the thread.
    if (watchdog_started.exchange(true)) return;
    try {
        std::thread(card_engine_watchdog).detach();
    } catch (const std::system_error&) {
        // No thread to be had now: the next new session tries again.
        watchdog_started = false;
    }
}

void watchdog_tick(Clock::time_point now) {
    SessionSlot& slot = session_slot();
    std::unique_lock lock(slot.lock, std::try_to_lock);
    if (!lock.owns_lock() || !slot.session) return;
    const auto unused =
        std::chrono::duration_cast<std::chrono::seconds>(now - slot.session->last_used);
    // A last use later than now gives a negative count, which the unsigned cast would turn into an
    // enormous idle time.
    if (unused.count() <= 0 ||
        static_cast<std::uint64_t>(unused.count()) <= card_engine_idle_limit_secs.load()) {
        return;
    }
    stop_held_browser(slot.session);
}

void card_engine_watchdog() {
    for (;;) {
        std::this_thread::sleep_for(watchdog_period);
        try {
            watchdog_tick(Clock::now());
        } catch (...) {
            // Out of memory while stopping: the session is gone with its process group, and the
            // next tick goes on.
        }
    }
}

void close_card_engine() {
    HeldBrowserSession held = hold_browser_session();
    stop_held_browser(held.session());
}

}  // namespace tav
