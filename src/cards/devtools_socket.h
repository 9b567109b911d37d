#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace tav {

// The largest message read: a frame of the largest card (8000 x 8000 pixels) as a Base64 PNG.
inline constexpr std::size_t devtools_message_limit = std::size_t{256} << 20;

struct SocketReadFailure {
    bool timed_out = false;
    std::string text;  // the WebSocket client's error text
};

// A WebSocket client connection to the card engine's browser over TCP (Boost.Beast), blocking for
// its user. It runs a private io_context, so every wait can end at a time-out: a synchronous read
// would ignore the socket's time-outs. One thread uses it at a time. Closing is dropping it.
class DevToolsSocket {
  public:
    // Connects to a "ws://HOST:PORT/PATH" address (every "ws://" in front taken off): resolves
    // HOST:PORT, tries each address in turn, then performs the opening handshake for the whole
    // address with the client's defaults. Fails with "Couldn't reach the card engine: {}." when
    // no connection is made (the last error, or the resolver's) and "Couldn't talk to the card
    // engine: {}." when the handshake fails.
    static std::expected<DevToolsSocket, std::string> connect(std::string_view address);

    DevToolsSocket(DevToolsSocket&&) noexcept;
    DevToolsSocket& operator=(DevToolsSocket&&) noexcept;
    ~DevToolsSocket();

    // Sends one text message whole; the failure is the client's error text.
    std::expected<void, std::string> write_text(std::string_view text);

    // The next text message, valid until the next call. Other messages are passed over, each
    // starting the wait again; ping and pong are answered inside. A wait of `wait` with nothing
    // read times out, and the connection is then of no further use.
    std::expected<std::string_view, SocketReadFailure> read_text(std::chrono::milliseconds wait);

  private:
    struct State;
    explicit DevToolsSocket(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace tav
