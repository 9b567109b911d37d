#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cards/devtools_client.h"
#include "platform/file_io.h"
#include "platform/sigpipe_blocked.h"

namespace tav::test {

// The browser's side of a pair of DevTools pipes, for a script to play the browser with: it
// reads our commands from one and writes its messages, each ended by a NUL, into the other.
class FakeBrowserPeer {
  public:
    FakeBrowserPeer(BrowserPipeEnds& ends, std::vector<std::string>& received)
        : ends_(ends), received_(received) {}

    // The next message, kept in `received`; throws once the client has gone (its pipe ended).
    nlohmann::json receive() {
        for (;;) {
            // Only bytes not searched before, so that a long message reads in linear time.
            if (const std::size_t end = pending_.find('\0', searched_); end != std::string::npos) {
                received_.push_back(pending_.substr(0, end));
                pending_.erase(0, end + 1);
                searched_ = 0;
                return nlohmann::json::parse(received_.back());
            }
            searched_ = pending_.size();
            char buffer[64 * 1024];
            const ssize_t n = ::read(ends_.reads.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw std::runtime_error("the client has gone");
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // One message and its NUL.
    void send(std::string_view text) { send_bytes(std::string(text) + '\0'); }
    // Bytes as they are, whole messages or parts of them.
    void send_bytes(std::string_view bytes) {
        const SigpipeBlocked blocked;
        if (!write_all(ends_.writes.get(), bytes)) throw std::runtime_error("the client has gone");
    }
    // The pipe to the client made to hold `bytes` at most (a page, 4096, at the least).
    void shrink_pipe(std::size_t bytes) {
        if (fcntl(ends_.writes.get(), F_SETPIPE_SZ, static_cast<int>(bytes)) < 0)
            throw std::runtime_error("the pipe keeps its size");
    }
    // Both pipes closed: what the client sees when the browser has gone.
    void close() { ends_ = {}; }

  private:
    BrowserPipeEnds& ends_;
    std::vector<std::string>& received_;
    std::string pending_;
    std::size_t searched_ = 0;  // bytes of pending_ known to hold no NUL
};

// A browser on a new pair of DevTools pipes, for one client: connection() gives the client's
// side (once). The script runs on a thread of its own and ends when it returns or when the client
// goes (a read throws); then the browser's ends close. join() waits for it; then received() tells
// what the client sent.
class FakeBrowser {
  public:
    using Script = std::function<void(FakeBrowserPeer&)>;

    explicit FakeBrowser(Script script) {
        std::expected<DevToolsPipes, std::string> pipes = open_devtools_pipes();
        if (!pipes) throw std::runtime_error(pipes.error());
        ours_.emplace(std::move(pipes->ours));
        ends_ = std::move(pipes->browser);
        thread_ = std::thread([this, script = std::move(script)] { serve(script); });
    }
    ~FakeBrowser() { join(); }
    FakeBrowser(const FakeBrowser&) = delete;
    FakeBrowser& operator=(const FakeBrowser&) = delete;

    // The client's connection; its reply wait is `wait`.
    DevToolsConnection connection(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
        if (!ours_) throw std::logic_error("the connection was taken");
        DevToolsConnection connection{.pipe = std::move(*ours_), .reply_wait = wait};
        ours_.reset();
        return connection;
    }
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    const std::vector<std::string>& received() const { return received_; }

  private:
    void serve(const Script& script) {
        try {
            FakeBrowserPeer peer(ends_, received_);
            script(peer);
        } catch (const std::exception&) {
            // The client went: the script is over.
        }
        ends_ = {};
    }

    std::optional<DevToolsPipe> ours_;
    BrowserPipeEnds ends_;
    std::vector<std::string> received_;
    std::thread thread_;
};

}  // namespace tav::test
