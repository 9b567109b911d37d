#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tav::test {

// What the server answers for one request target.
struct FixtureResponse {
    int status = 200;
    std::string content_type = "text/plain";
    std::string body;
    std::chrono::milliseconds delay{0};  // before the answer starts
    bool endless = false;  // no length: the body is sent again and again until the client goes
};

// A request the server received.
struct FixtureRequest {
    std::string target;  // path and query, as sent
    std::string user_agent;
};

// A small HTTP/1.1 server on 127.0.0.1 for tests that would otherwise need the internet. It
// answers GET requests from its routes (the whole target first, then the path without the query;
// 404 for anything else), one connection at a time per thread, each closed after its answer. The
// destructor cuts short any delayed answer and waits for every connection to end.
class FixtureServer {
  public:
    FixtureServer() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0) throw std::runtime_error("socket failed");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            ::close(listener_);
            throw std::runtime_error("the fixture server could not listen");
        }
        port_ = ntohs(address.sin_port);
        accepting_ = std::thread([this] { accept_loop(); });
    }

    ~FixtureServer() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        accepting_.join();
        for (std::thread& connection : connections_)
            connection.join();
        ::close(listener_);
    }

    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    // "http://127.0.0.1:<port>"
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void route(std::string target, FixtureResponse response) {
        const std::lock_guard lock(mutex_);
        routes_[std::move(target)] = std::move(response);
    }

    std::vector<FixtureRequest> requests() const {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    void accept_loop() {
        for (;;) {
            {
                const std::lock_guard lock(mutex_);
                if (stopping_) return;
            }
            pollfd waiting{listener_, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0) continue;
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            connections_.emplace_back([this, connection] {
                serve(connection);
                ::close(connection);
            });
        }
    }

    void serve(int connection) {
        const timeval limit{5, 0};
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            head.append(buffer, static_cast<std::size_t>(n));
        }
        const std::size_t first_space = head.find(' ');
        const std::size_t second_space = head.find(' ', first_space + 1);
        if (first_space == std::string::npos || second_space == std::string::npos) return;
        FixtureRequest request{head.substr(first_space + 1, second_space - first_space - 1),
                               header(head, "user-agent")};

        FixtureResponse response{.status = 404, .body = "not found"};
        {
            std::unique_lock lock(mutex_);
            requests_.push_back(request);
            auto found = routes_.find(request.target);
            if (found == routes_.end())
                found = routes_.find(request.target.substr(0, request.target.find('?')));
            if (found != routes_.end()) response = found->second;
            if (wake_.wait_for(lock, response.delay, [this] { return stopping_; })) return;
        }
        std::string answer = "HTTP/1.1 " + std::to_string(response.status) +
                             (response.status == 200 ? " OK" : " Error") +
                             "\r\nContent-Type: " + response.content_type;
        if (!response.endless) {
            answer += "\r\nContent-Length: " + std::to_string(response.body.size());
        }
        answer += "\r\nConnection: close\r\n\r\n" + response.body;
        if (!send_all(connection, answer)) return;
        while (response.endless && !response.body.empty() && send_all(connection, response.body)) {
            const std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
    }

    static bool send_all(int connection, std::string_view rest) {
        while (!rest.empty()) {
            const ssize_t n = send(connection, rest.data(), rest.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // The value of a header (name in lower case), or "".
    static std::string header(const std::string& head, std::string_view name) {
        std::size_t line = head.find("\r\n");
        while (line != std::string::npos && line + 2 < head.size()) {
            const std::size_t start = line + 2;
            const std::size_t end = head.find("\r\n", start);
            if (end == std::string::npos || end == start) break;
            const std::string_view text(head.data() + start, end - start);
            const std::size_t colon = text.find(':');
            if (colon == name.size()) {
                std::string key(text.substr(0, colon));
                for (char& c : key)
                    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                if (key == name) {
                    std::string_view value = text.substr(colon + 1);
                    while (value.starts_with(' '))
                        value.remove_prefix(1);
                    return std::string(value);
                }
            }
            line = end;
        }
        return "";
    }

    int listener_ = -1;
    unsigned port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::string, FixtureResponse> routes_;
    std::vector<FixtureRequest> requests_;
    std::thread accepting_;
    std::vector<std::thread> connections_;  // touched by the accepting thread until it ends
};

}  // namespace tav::test
