#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "platform/descriptors.h"

namespace tav {

// The largest message read: a frame of the largest card (8000 x 8000 pixels) as a Base64 PNG.
inline constexpr std::size_t devtools_message_limit = std::size_t{256} << 20;

struct PipeReadFailure {
    bool timed_out = false;
    std::string text;  // what went wrong, in lower case: "it closed its DevTools pipe"
};

// The browser's ends of a new pair of DevTools pipes. Handed to it in this order
// (ChildRequest::handed) they become its descriptors 3 and 4.
struct BrowserPipeEnds {
    UniqueFd reads;   // the browser reads our commands here (its 3)
    UniqueFd writes;  // and writes its replies and events here (its 4)
};

struct DevToolsPipes;

// Our side of Chromium's DevTools pipe transport (--remote-debugging-pipe): commands go into one
// pipe, which the browser reads as its descriptor 3, and its replies and events come out of
// another, which it writes as its descriptor 4; each message is a JSON text ended by a NUL byte.
// Only the browser holds the other ends, so nothing else on this computer can reach its DevTools:
// there is no socket. Blocking for its user, with every wait bounded; one thread uses it at a
// time. Closing is dropping it, and the browser takes the end of its commands as the sign to quit.
class DevToolsPipe {
  public:
    DevToolsPipe(DevToolsPipe&&) noexcept = default;
    DevToolsPipe& operator=(DevToolsPipe&&) noexcept = default;

    // Sends one message whole, with its NUL after it, straight from `text`. While the pipe is
    // full it waits, at most `wait` with no byte taken. The failure is a text in lower case: "it
    // closed its DevTools pipe" when the browser is gone, "its DevTools pipe stayed full", or the
    // system's error text. A failure may leave part of a message sent: the pipe is then of no
    // further use.
    std::expected<void, std::string> write_message(std::string_view text,
                                                   std::chrono::milliseconds wait);

    // The next message, without its NUL, valid until the next call. A wait of `wait` with no byte
    // read times out. The end of the browser's output ("it closed its DevTools pipe"; an
    // unfinished message there is dropped), a message longer than devtools_message_limit and a
    // read error fail, and the pipe is then of no further use. Only new bytes are searched for the
    // NUL and the buffer grows by doubling, so a message of hundreds of MB reads in linear time.
    std::expected<std::string_view, PipeReadFailure> read_message(std::chrono::milliseconds wait);

  private:
    friend std::expected<DevToolsPipes, std::string> open_devtools_pipes();
    DevToolsPipe(UniqueFd to_browser, UniqueFd from_browser);

    UniqueFd to_browser_;      // non-blocking
    UniqueFd from_browser_;    // non-blocking
    std::string buffer_;       // what was read; its room is kept for the next message
    std::size_t filled_ = 0;   // bytes of buffer_ read from the pipe
    std::size_t start_ = 0;    // the first byte not yet given as a message
    std::size_t scanned_ = 0;  // bytes from start_ up to here hold no NUL
};

struct DevToolsPipes {
    DevToolsPipe ours;
    BrowserPipeEnds browser;
};

// A new pair of pipes, all four ends close-on-exec. The browser's ends are to be handed to it and
// closed here as soon as it has started (or failed to): the end of its output shows only once no
// copy of them is left on this side. Fails with the system's error text.
std::expected<DevToolsPipes, std::string> open_devtools_pipes();

}  // namespace tav
