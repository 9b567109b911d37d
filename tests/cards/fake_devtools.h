#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <nlohmann/json.hpp>

namespace tav::test {

// The server's side of one WebSocket connection, for a script to play the browser with.
class FakeDevToolsPeer {
  public:
    using Stream = boost::beast::websocket::stream<boost::asio::ip::tcp::socket>;
    FakeDevToolsPeer(Stream& stream, std::vector<std::string>& received)
        : stream_(stream), received_(received) {}

    // The next message, kept in `received`; throws once the client has gone.
    nlohmann::json receive() {
        boost::beast::flat_buffer buffer;
        stream_.read(buffer);
        received_.push_back(boost::beast::buffers_to_string(buffer.data()));
        return nlohmann::json::parse(received_.back());
    }
    void send(std::string_view text, bool binary = false) {
        stream_.binary(binary);
        stream_.write(boost::asio::buffer(text.data(), text.size()));
    }
    // The closing handshake, or the connection cut without one.
    void close(bool abrupt) {
        if (abrupt) {
            stream_.next_layer().close();
        } else {
            stream_.close(boost::beast::websocket::close_code::normal);
        }
    }

  private:
    Stream& stream_;
    std::vector<std::string>& received_;
};

// A DevTools endpoint on 127.0.0.1 for one client. Its script runs on a thread of its own once
// the client has connected, and ends when it returns or when the client goes (the read throws).
// join() waits for it; then handshake_target() and received() tell what the client sent.
class FakeDevTools {
  public:
    using Script = std::function<void(FakeDevToolsPeer&)>;

    explicit FakeDevTools(Script script)
        : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}),
          thread_([this, script = std::move(script)] { serve(script); }) {}
    ~FakeDevTools() { join(); }
    FakeDevTools(const FakeDevTools&) = delete;
    FakeDevTools& operator=(const FakeDevTools&) = delete;

    std::string address() const {
        return "ws://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) +
               "/devtools/browser/fake-id";
    }
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    const std::string& handshake_target() const { return handshake_target_; }
    const std::vector<std::string>& received() const { return received_; }

  private:
    void serve(const Script& script) {
        namespace http = boost::beast::http;
        try {
            FakeDevToolsPeer::Stream stream(acceptor_.accept());
            boost::beast::flat_buffer buffer;
            http::request<http::string_body> request;
            http::read(stream.next_layer(), buffer, request);
            handshake_target_ = std::string(request.target());
            stream.accept(request);
            FakeDevToolsPeer peer(stream, received_);
            script(peer);
        } catch (const std::exception&) {
            // The client went: the script is over.
        }
    }

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::string handshake_target_;
    std::vector<std::string> received_;
    std::thread thread_;  // last: it starts once everything it uses is there
};

}  // namespace tav::test
