#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

#include "cards/browser_process.h"

namespace tav {

// The process's one card-engine browser, shared by every card render, kept between renders and
// closed by the idle watchdog once nobody has used it for a while.
//
// One lock guards the slot and everything in the session, the connection included: renders,
// the watchdog and close_card_engine are serialised by it, so commands of two renders never
// interleave and the watchdog never closes a browser in use. Renders and close_card_engine wait
// for it; the watchdog only tries it.

// Whole seconds a browser may stay unused before the watchdog closes it: 180 s counts as in use,
// 181 s as idle. The service raises it before it starts.
extern std::atomic<std::uint64_t> card_engine_idle_limit_secs;

// The shared session with the slot's lock held for as long as this lives. Move-only.
class HeldBrowserSession {
  public:
    // Empty, or the running browser. A render that fails takes the session out and stops it.
    std::optional<BrowserSession>& session() { return *session_; }

  private:
    friend HeldBrowserSession hold_browser_session();
    HeldBrowserSession(std::unique_lock<std::mutex> lock, std::optional<BrowserSession>& session)
        : lock_(std::move(lock)), session_(&session) {}

    std::unique_lock<std::mutex> lock_;
    std::optional<BrowserSession>* session_;
};

// Waits for the slot's lock.
HeldBrowserSession hold_browser_session();

// Stops the slot's browser, if there is one, and empties the slot. Call it with the lock held.
void stop_held_browser(std::optional<BrowserSession>& session);

// Starts the watchdog thread the first time it is called in the process; a render calls it each
// time it stores a new session, so the watchdog exists only once a browser has run.
void start_card_engine_watchdog_once();

// One watchdog tick at `now`: when the lock is free and the session has been unused for more than
// the limit, stops it and empties the slot. A held lock (a render running) skips the tick.
void watchdog_tick(std::chrono::steady_clock::time_point now);

// The watchdog thread's body: a tick every 15 s, for ever.
[[noreturn]] void card_engine_watchdog();

// Waits for the lock, then stops the shared browser if there is one: afterwards no browser of this
// process runs and its run record and profile are gone. For the program's end, and for whenever
// the browser to use may have changed.
void close_card_engine();

}  // namespace tav
