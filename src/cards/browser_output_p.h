#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "platform/descriptors.h"

namespace tav {

// What the browser's error output tells a starting card engine that it could not start: a shared
// library the system's loader did not find. (Its DevTools come over a pipe, so nothing else there
// is of use.)
struct MissingLibrary {
    std::string name;  // "libnss3.so"
    friend bool operator==(const MissingLibrary&, const MissingLibrary&) = default;
};

// From the thread that reads the browser's error output to the thread that starts the browser.
// Once the receiver stops listening, messages are dropped: the reader drains the pipe for as
// long as the browser runs, and what it finds then costs nothing.
class BrowserOutputChannel {
  public:
    void send(MissingLibrary message);
    // The sender's end: nothing more will come.
    void close();
    // The next message; none when the channel closed with nothing left, or at the deadline.
    std::optional<MissingLibrary> receive(std::chrono::steady_clock::time_point deadline);
    void stop_listening();

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<MissingLibrary> messages_;
    bool closed_ = false;
    bool listening_ = true;
};

// The reading thread's body: reads the pipe line by line to its end (or a read error), sending a
// missing library for the loader's "error while loading shared libraries: NAME:" line. Other
// lines are passed over. At the end the pipe is closed and so is the channel.
void read_browser_output(UniqueFd pipe, BrowserOutputChannel& channel) noexcept;

}  // namespace tav
