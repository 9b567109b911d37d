#pragma once

#include <signal.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace tav {

// How long a command may take to wind down after SIGINT or SIGTERM before it is ended where it
// stands.
inline constexpr std::chrono::milliseconds stop_grace{5000};

// While it lives, SIGINT and SIGTERM stop a long command (an export, a still) the way a cancel
// does. Left to their default they would end the process where it stands, while the card engine's
// browser and ffmpeg, each in a process group of its own out of the terminal's reach, ran on, and
// the temporaries beside the output stayed.
//
// At the first signal a thread of its own runs `stop` (an export sets its cancel), then ends every
// child process and refuses new ones (end_child_processes), so that whatever waits on a child
// returns at once and the command unwinds as usual: its temporaries go and the card engine is
// closed. Later signals change nothing. A command that has not called `finish` `grace` after the
// signal is ended there: `overdue` runs (the command's last words), the temporaries still open
// are removed and the process exits with stopped_exit_code. The handlers only write the signal's
// number into a pipe, which is async-signal-safe. One lives at a time.
class SignalStop {
  public:
    struct Actions {
        std::function<void()> stop = {};
        std::function<void()> overdue = {};
    };

    explicit SignalStop(Actions actions, std::chrono::milliseconds grace = stop_grace);
    ~SignalStop();
    SignalStop(const SignalStop&) = delete;
    SignalStop& operator=(const SignalStop&) = delete;

    // Ends the watch once the command has wound down, before it reports, so that the grace can no
    // longer run out under the report. Signals that come after it change nothing.
    void finish();

    // The first signal's number; 0 while none came.
    int signal() const { return signal_.load(); }

  private:
    void watch();

    Actions actions_;
    std::chrono::milliseconds grace_;
    std::atomic<int> signal_{0};
    std::array<struct sigaction, 2> replaced_{};  // SIGINT's and SIGTERM's handlers before
    bool installed_ = false;
    std::thread watcher_;
};

// The exit code of a command that a signal stopped: 128 and the signal's number, as shells give
// it (130 for SIGINT, 143 for SIGTERM).
int stopped_exit_code(int signal);

}  // namespace tav
