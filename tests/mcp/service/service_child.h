#pragma once

#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "tests/cli/program_run.h"
#include "tests/mcp/protocol/raw_http.h"

namespace tav::test {

// The next line from a child's pipe, without its newline: what came when the pipe ended or
// `limit` passed first.
inline std::string read_line(int pipe, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string line;
    char c = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd entry{pipe, POLLIN, 0};
        if (::poll(&entry, 1, 100) <= 0) continue;
        if (::read(pipe, &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    return line;
}

// `tavrolin serve --port 0` as a child in `folder` (its home and XDG folders too, and its
// working folder), on the port its "ready at" line names. Destroying it kills its process group.
class ServiceChild {
  public:
    explicit ServiceChild(const std::filesystem::path& folder,
                          std::vector<std::pair<std::string, std::string>> extra_env = {}) {
        ChildRequest request = tavrolin_request({"serve", "--port", "0"}, folder, extra_env);
        request.errors = ChildErrors::handed;
        auto started = ChildProcess::start(request);
        if (!started) {
            ADD_FAILURE() << started.error();
            return;
        }
        child_.emplace(std::move(*started));
        errors_ = child_->take_error_pipe();
        const std::string line =
            read_line(errors_.get(), std::chrono::seconds(20) * build_slowness);
        constexpr std::string_view ready = "Tavrolin service ready at http://127.0.0.1:";
        EXPECT_TRUE(line.starts_with(ready)) << line;
        if (line.starts_with(ready))
            port_ = static_cast<uint16_t>(std::stoi(line.substr(ready.size())));
    }

    uint16_t port() const { return port_; }
    pid_t pid() const { return child_ ? child_->pid() : 0; }

    // POST /shutdown; the exit code once the service ends, -1 when it runs on past `limit`.
    int stop(std::chrono::milliseconds limit = std::chrono::seconds(2)) {
        const RawReply reply = raw_exchange(port_, http_request("POST", "/shutdown"));
        EXPECT_EQ(reply.body, R"({"stopping":true})");
        return wait_for_exit(limit);
    }

    int wait_for_exit(std::chrono::milliseconds limit) {
        if (!child_) return -1;
        const auto ended = child_->wait_until({.at = ChildProcess::Clock::now() + limit});
        if (!ended || !*ended) return -1;
        return (*ended)->exit_code;
    }

  private:
    std::optional<ChildProcess> child_;
    UniqueFd errors_;
    uint16_t port_ = 0;
};

}  // namespace tav::test
