#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string_view>

namespace tav {

// What one tool call is watched by: its request's stop and where its progress goes. The
// dispatcher (call_tool) puts it on the session for the call's length, so every handler reaches
// it through the session; outside a call it is the default one, which never stops and reports
// nowhere.
struct CallWatch {
    std::stop_token stop = {};
    // The steps done so far, their total (0 when unknown) and a short note for people; empty when
    // the caller asked for no progress. Thread-safe, and cheap enough to call for every frame: it
    // passes on only a few reports a second.
    std::function<void(std::uint64_t done, std::uint64_t total, std::string_view note)> progress =
        {};

    bool stopped() const { return stop.stop_requested(); }
    void report(std::uint64_t done, std::uint64_t total, std::string_view note) const {
        if (progress) progress(done, total, note);
    }
};

// The failure of a call whose request was cancelled; no reply carries it.
inline constexpr std::string_view call_cancelled = "The call was cancelled.";

}  // namespace tav
