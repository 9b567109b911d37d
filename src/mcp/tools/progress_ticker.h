#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "mcp/tools/call_watch.h"

namespace tav {

// While it lives, passes a long step's progress on to the call's watch a few times a second, so a
// client that resets its timeout on progress keeps waiting: `measure` gives the step's (done,
// total) at each tick, with a note of its own for a step of several stages; without one, the
// whole seconds the step has run count as its progress (total unknown), for steps that can't tell
// how far they are (downloads, installs, music). Starts no thread when the caller asked for no
// progress. The watch and `measure` must outlive it.
class ProgressTicker {
  public:
    struct Reading {
        std::uint64_t done = 0;
        std::uint64_t total = 0;  // 0: unknown
        std::string note = {};    // empty: the ticker's own
    };

    ProgressTicker(const CallWatch& watch, std::string_view note,
                   std::function<Reading()> measure = {});

  private:
    std::jthread thread_;
};

inline constexpr std::chrono::milliseconds progress_tick_interval{250};

}  // namespace tav
