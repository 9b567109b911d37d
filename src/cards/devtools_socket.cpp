/*
 * Makes WebSocket calls that block the caller but can end at a time limit. connect splits the
 * address, connects over TCP and finishes the handshake before a DevToolsSocket exists, so reads
 * and writes start on an open stream. The handshake and the reads are asynchronous operations that
 * finish_within drives on the calling thread; resolving, connecting and writing are synchronous
 * and get no limit here. Each asynchronous result comes back through a local optional that the
 * handler fills.
 */
#include "cards/devtools_socket.h"

#include <optional>
#include <utility>

#include <fmt/core.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

namespace tav {

namespace net = boost::asio;
namespace websocket = boost::beast::websocket;
using boost::beast::error_code;
using tcp = net::ip::tcp;

// The stream is built on io, so io is declared first and destroyed last. Being on the heap, both
// keep their addresses when the DevToolsSocket is moved.
struct DevToolsSocket::State {
    net::io_context io;
    websocket::stream<tcp::socket> stream{io};
    boost::beast::flat_buffer buffer;  // the last message; its room is kept for the next
};

namespace {

// The browser answers the handshake at once; this only keeps a silent listener from hanging us.
constexpr std::chrono::seconds handshake_wait{15};

struct Address {
    std::string host_port = {};  // as written, for the handshake's Host header
    std::string host = {};
    std::string port = {};
    std::string path = {};
};

Address parse_address(std::string_view address) {
    while (address.starts_with("ws://"))
        address.remove_prefix(5);
    const std::size_t slash = address.find('/');
    Address parts{
        .host_port = std::string(address.substr(0, slash)),
        .path = slash == std::string_view::npos ? "/" : std::string(address.substr(slash))};
    std::string_view host = parts.host_port;
    std::string_view port = "80";
    const std::size_t colon = host.rfind(':');
    if (colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
    }
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    parts.host = host;
    parts.port = port;
    return parts;
}

// Runs the io_context until the operation just started has finished (its handler sets `done`),
// at most `wait`. Past that it cancels the operation and runs its handler, so nothing it refers to
// outlives the call. True when the wait ran out and the operation was cancelled.
bool finish_within(net::io_context& io, tcp::socket& socket, const std::optional<error_code>& done,
                   std::chrono::milliseconds wait) {
    // An io_context that ran out of work stays stopped; without the restart the next run would
    // return at once.
    io.restart();
    io.run_for(wait);
    if (done) return false;
    error_code ignored;
    socket.cancel(ignored);
    io.restart();
    io.run();
    // An operation that ended by itself just before the cancel keeps its own result and doesn't
    // count as timed out.
    return *done == net::error::operation_aborted;
}

}  // namespace

DevToolsSocket::DevToolsSocket(std::unique_ptr<State> state) : state_(std::move(state)) {}
// These are defaulted here because destroying the unique_ptr needs the complete State.
DevToolsSocket::DevToolsSocket(DevToolsSocket&&) noexcept = default;
DevToolsSocket& DevToolsSocket::operator=(DevToolsSocket&&) noexcept = default;
DevToolsSocket::~DevToolsSocket() = default;

std::expected<DevToolsSocket, std::string> DevToolsSocket::connect(std::string_view address) {
    const Address parts = parse_address(address);
    auto state = std::make_unique<State>();
    auto unreachable = [](const error_code& error) {
        return std::unexpected(fmt::format("Couldn't reach the card engine: {}.", error.message()));
    };
    error_code error;
    tcp::resolver resolver(state->io);
    const tcp::resolver::results_type endpoints = resolver.resolve(parts.host, parts.port, error);
    if (error) return unreachable(error);
    tcp::socket& socket = state->stream.next_layer();
    // Stays in place when the endpoint list is empty, so that case fails too.
    error = net::error::host_not_found;
    for (const auto& entry : endpoints) {
        error_code ignored;
        // A failed attempt can leave the socket open, perhaps for the other IP version; each
        // endpoint starts from a closed one.
        socket.close(ignored);
        socket.connect(entry.endpoint(), error);
        if (!error) break;
    }
    if (error) return unreachable(error);

    state->stream.read_message_max(devtools_message_limit);
    std::optional<error_code> done;
    state->stream.async_handshake(parts.host_port, parts.path,
                                  [&done](const error_code& result) { done = result; });
    // After finish_within the handler has run in either case, so done holds a value and can be
    // dereferenced.
    if (finish_within(state->io, socket, done, handshake_wait) || *done) {
        const std::string reason = done->message();
        error_code ignored;
        socket.close(ignored);
        return std::unexpected(fmt::format("Couldn't talk to the card engine: {}.", reason));
    }
    return DevToolsSocket(std::move(state));
}

std::expected<void, std::string> DevToolsSocket::write_text(std::string_view text) {
    error_code error;
    state_->stream.text(true);
    state_->stream.write(net::buffer(text.data(), text.size()), error);
    if (error) return std::unexpected(error.message());
    return {};
}

std::expected<std::string_view, SocketReadFailure> DevToolsSocket::read_text(
    std::chrono::milliseconds wait) {
    State& state = *state_;
    for (;;) {
        // Empties the buffer, which ends the life of the view returned by the previous call.
        state.buffer.clear();
        std::optional<error_code> done;
        state.stream.async_read(state.buffer,
                                [&done](const error_code& result, std::size_t) { done = result; });
        const bool timed_out = finish_within(state.io, state.stream.next_layer(), done, wait);
        if (*done) return std::unexpected(SocketReadFailure{timed_out, done->message()});
        if (!state.stream.got_text()) continue;
        // A flat_buffer keeps its bytes in one contiguous piece, so one view covers the message
        // without a copy.
        const auto bytes = state.buffer.cdata();
        return std::string_view(static_cast<const char*>(bytes.data()), bytes.size());
    }
}

}  // namespace tav
