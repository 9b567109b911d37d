// Cancelling a tool call of `tavrolin --mcp` over raw standard input and output, as an agent's
// client does when it gives up waiting.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/descriptors.h"
#include "tests/cli/program_run.h"
#include "tests/mcp/tools/agent_session_fixture.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// An html card whose bar grows for 3 s: 76 frames, some seconds of rendering.
constexpr std::string_view long_card_args =
    R"({"html":"<div id=\"bar\"></div>","css":"#card{padding:0} #bar{height:20px;background:#c33;animation:grow 3s linear} @keyframes grow{from{width:0}to{width:200px}}"})";

// `tavrolin --mcp project/talk.tavrodoc` in a folder of its own, with the real card engine, its
// replies read line by line as they come.
class StdioServer {
  public:
    explicit StdioServer(const fs::path& folder) {
        auto pipe = open_pipe();
        EXPECT_TRUE(pipe);
        if (!pipe) return;
        ChildRequest request =
            test::tavrolin_request({"--mcp", "project/talk.tavrodoc"}, folder,
                                   {{"TAVROLIN_BROWSER", "/usr/bin/chromium"}}, ChildInput::pipe);
        request.output = ChildStdout::to_fd;
        request.output_fd = pipe->write.get();
        auto started = ChildProcess::start(request);
        EXPECT_TRUE(started) << started.error();
        if (!started) return;
        child_.emplace(std::move(*started));
        replies_ = std::move(pipe->read);
    }

    void send(std::string_view line) {
        const std::string whole = std::string(line) + "\n";
        const auto written = child_->write_input(std::as_bytes(std::span(whole)));
        EXPECT_TRUE(written) << written.error();
    }

    // The next line of standard output, none when none comes within `limit`.
    std::optional<json> next(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
                const std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return json::parse(line);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd entry{replies_.get(), POLLIN, 0};
            if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char chunk[4096];
            const ssize_t got = ::read(replies_.get(), chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            pending_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Every line until the reply to `id`, which is the last.
    std::vector<json> until_reply(const json& id, std::chrono::milliseconds limit = 20s) {
        std::vector<json> lines;
        while (std::optional<json> line = next(limit)) {
            lines.push_back(*line);
            if (line->contains("id") && (*line)["id"] == id) return lines;
        }
        ADD_FAILURE() << "no reply to " << id.dump();
        return lines;
    }

    test::ProgramRun finish() {
        child_->close_input();
        test::ProgramRun run = test::finish_tavrolin(*child_, 60s);
        while (std::optional<json> line = next(100ms))
            rest_.push_back(*line);
        return run;
    }

    const std::vector<json>& rest() const { return rest_; }

  private:
    std::optional<ChildProcess> child_;
    UniqueFd replies_;
    std::string pending_;
    std::vector<json> rest_;
};

std::string tool_call(int id, std::string_view tool, std::string_view args,
                      std::string_view meta = "") {
    return fmt::format(
        R"({{"jsonrpc":"2.0","id":{},"method":"tools/call","params":{{"name":"{}","arguments":{}{}}}}})",
        id, tool, args, meta);
}

bool is_progress(const json& line) {
    return line.value("method", "") == "notifications/progress";
}

// A card call cancelled while its frames render: its progress came first, a ping was answered
// while it ran, then it stopped with no reply at all, the project and its file as before the call
// with nothing left beside it; the session goes on.
TEST(StdioCancel, ACancelledCardCallChangesNothingAndGetsNoReply) {
    const test::TempDir temp;
    const fs::path work = temp.path() / "project";
    fs::create_directories(work);
    StdioServer server(temp.path());
    server.send(tool_call(1, "create_project", R"({"path":"project/talk","title":"Plan"})"));
    ASSERT_EQ(server.until_reply(1).back()["result"]["isError"], false);
    const std::string before = test::read_file(work / "talk.tavrodoc");
    const std::vector<std::string> entries = test::folder_entries(work);

    server.send(tool_call(2, "add_html", long_card_args, R"(,"_meta":{"progressToken":"card"})"));
    // The first report waits for the browser to start and measure the card: tens of seconds on a
    // machine busy with other browsers.
    const std::optional<json> progress = server.next(60s);
    ASSERT_TRUE(progress);
    ASSERT_TRUE(is_progress(*progress)) << progress->dump();
    EXPECT_EQ(progress->at("params").at("progressToken"), "card");
    server.send(R"({"jsonrpc":"2.0","id":3,"method":"ping"})");
    const std::vector<json> to_ping = server.until_reply(3, 2s);
    for (const json& line : to_ping)
        EXPECT_TRUE(is_progress(line) || line["id"] == 3) << line.dump();
    server.send(
        R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":2,"reason":"timed out"}})");
    server.send(tool_call(4, "get_project", "{}"));
    const std::vector<json> to_summary = server.until_reply(4);
    const json summary =
        json::parse(to_summary.back()["result"]["content"][0]["text"].get<std::string>());
    EXPECT_EQ(summary["items"], json::array());
    const test::ProgramRun run = server.finish();
    EXPECT_EQ(run.exit_code, 0) << run.err;

    for (const std::vector<json>* lines : {&to_ping, &to_summary, &server.rest()}) {
        for (const json& line : *lines)
            EXPECT_NE(line.value("id", json()), 2) << line.dump();
    }
    EXPECT_EQ(test::read_file(work / "talk.tavrodoc"), before);
    EXPECT_EQ(test::folder_entries(work), entries);
}

}  // namespace
}  // namespace tav
