// The agent loop of the built program: `tavrolin --mcp` with JSON-RPC lines on its standard input.
#include <cstddef>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/descriptors.h"
#include "tests/cli/program_run.h"
#include "tests/platform/memory_cap.h"
#include "tests/platform/test_files.h"
#include "tests/platform/text_lines.h"

namespace tav {
namespace {

using test::lines_of;

namespace fs = std::filesystem;
using nlohmann::json;

TEST(McpStdio, AnswersRequestsLineByLineAndNotificationsNotAtAll) {
    const test::TempDir temp;
    const std::string input =
        "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\n"
        "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n"
        "\n"
        " \t \r\n"
        "{\"jsonrpc\":\"2.0\",\"id\":\"a\",\"method\":\"Tools/list\"}\r\n";
    const test::ProgramRun run = test::run_tavrolin_with_input({"--mcp"}, temp.path(), input);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out,
              "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n"
              "{\"error\":{\"code\":-32601,\"message\":\"Unknown method "
              "Tools/list\"},\"id\":\"a\",\"jsonrpc\":\"2.0\"}\n");
    EXPECT_EQ(run.err, "");
}

// A line that is no JSON is answered with id null, and the loop goes on to the last line, which
// counts although no line break ends it.
TEST(McpStdio, AnswersALineThatDoesNotParseAndGoesOn) {
    const test::TempDir temp;
    const test::ProgramRun run = test::run_tavrolin_with_input(
        {"--mcp"}, temp.path(), "{oops\n{\"id\":2,\"method\":\"ping\"}");
    EXPECT_EQ(run.exit_code, 0);
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    const json error = json::parse(lines[0]);
    EXPECT_EQ(error.size(), 3u);
    EXPECT_EQ(error.at("id"), nullptr);
    EXPECT_EQ(error.at("jsonrpc"), "2.0");
    EXPECT_EQ(error.at("error").at("code"), -32700);
    const std::string message = error.at("error").at("message");
    EXPECT_TRUE(message.starts_with("Parse error: ")) << message;
    EXPECT_NE(message.find("line 1, column 2"), std::string::npos) << message;
    EXPECT_EQ(lines[1], R"({"id":2,"jsonrpc":"2.0","result":{}})");
}

// A line is one message: a batch or any other value that is no object is refused with id null
// rather than left unanswered, and the loop goes on.
TEST(McpStdio, RefusesALineThatIsNoMessageAndGoesOn) {
    const test::TempDir temp;
    const test::ProgramRun run = test::run_tavrolin_with_input(
        {"--mcp"}, temp.path(),
        "[{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}]\n5\n\"ping\"\n"
        "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"ping\"}\n");
    EXPECT_EQ(run.exit_code, 0);
    const std::string refusal =
        "{\"error\":{\"code\":-32600,\"message\":\"Each line holds one JSON-RPC message, an "
        "object; batches are taken over HTTP only.\"},\"id\":null,\"jsonrpc\":\"2.0\"}";
    EXPECT_EQ(run.out, refusal + "\n" + refusal + "\n" + refusal + "\n" +
                           "{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

// A line over 64 MiB and a message nested deeper than 128 levels are refused without being parsed
// (both would parse), and a far longer line is never held whole.
TEST(McpStdio, RefusesLinesTooLongAndMessagesTooDeepAndGoesOn) {
    const test::TempDir temp;
    // Started first: a process started while this one holds the long line counts it in its peak.
    auto child = test::start_tavrolin({"--mcp"}, temp.path(), {}, ChildInput::pipe);
    ASSERT_TRUE(child) << child.error();
    const std::size_t limit = std::size_t{64} << 20;
    const std::string head = R"({"id":"long","method":"ping","pad":")";
    std::string just_over = head + std::string(limit + 1 - head.size() - 2, 'a') + "\"}";
    ASSERT_EQ(just_over.size(), limit + 1);
    const auto deep_ping = [](const char* id, int depth) {
        return fmt::format(R"({{"id":"{}","method":"ping","params":{}{}}})", id,
                           std::string(depth - 1, '['), std::string(depth - 1, ']'));
    };

    const auto send = [&child](std::string_view text) {
        const auto written = child->write_input(std::as_bytes(std::span(text)));
        ASSERT_TRUE(written) << written.error();
    };
    send(just_over + "\n");
    just_over.clear();
    const std::string mebibyte(std::size_t{1} << 20, 'b');
    for (int i = 0; i < 1024; ++i)
        send(mebibyte);
    send("\n");
    send(deep_ping("deep", 200) + "\n");
    send(deep_ping("deep enough", 128) + "\n");
    child->close_input();
    const test::ProgramRun run = test::finish_tavrolin(*child);

    EXPECT_EQ(run.exit_code, 0);
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out.substr(0, 2000);
    for (int i = 0; i < 3; ++i) {
        const json reply = json::parse(lines[i]);
        EXPECT_EQ(reply.at("id"), nullptr);
        EXPECT_EQ(reply.at("error").at("code"), -32700);
        EXPECT_TRUE(
            reply.at("error").at("message").get<std::string>().starts_with("Parse error: "));
    }
    EXPECT_EQ(lines[3], R"({"id":"deep enough","jsonrpc":"2.0","result":{}})");
    // Far below the 1 GiB line, with room for a checked build's freed-memory quarantine.
    EXPECT_LT(run.peak_memory, std::size_t{512} << 20);
}

// A batch of millions of tiny messages on one line is refused before it is built, within a 1 GiB
// cap, and the next line is answered.
TEST(McpStdio, RefusesALongestBatchWithinBoundedMemoryAndGoesOn) {
    if (!test::memory_caps_apply) GTEST_SKIP() << "a sanitizer's shadow memory is past the cap";
    const test::TempDir temp;
    auto child = test::start_tavrolin({"--mcp"}, temp.path(), {}, ChildInput::pipe);
    ASSERT_TRUE(child) << child.error();
    ASSERT_TRUE(test::cap_data_memory(child->pid(), std::size_t{1} << 30));
    const std::string input =
        test::id_batch(std::size_t{64} << 20) + "\n" + R"({"id":2,"method":"ping"})" + "\n";
    const auto written = child->write_input(std::as_bytes(std::span(input)));
    ASSERT_TRUE(written) << written.error();
    child->close_input();
    const test::ProgramRun run = test::finish_tavrolin(*child);

    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"error\":{\"code\":-32600,\"message\":\"A batch holds at most 1000 messages.\"},"
              "\"id\":null,\"jsonrpc\":\"2.0\"}\n"
              "{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
    EXPECT_LT(run.peak_memory, std::size_t{1} << 30);
}

// A 64 MiB line of millions of values is refused while it is read, within a small multiple of its
// size: its part-built value is freed as it is refused, and the next line is answered.
TEST(McpStdio, RefusesALineOfTooManyValuesWithinFewTimesItsSize) {
    if (!test::memory_caps_apply) GTEST_SKIP() << "a sanitizer's shadow memory is past the bound";
    const test::TempDir temp;
    const std::size_t size = std::size_t{64} << 20;
    std::string input = R"({"id":1,"method":"tools/call","params":{"arguments":{"v":[1)";
    input.reserve(size + 64);
    while (input.size() + 6 <= size)
        input += ",1";
    input +=
        "]}}}\n"
        R"({"id":2,"method":"ping"})"
        "\n";
    const test::ProgramRun run = test::run_tavrolin_with_input({"--mcp"}, temp.path(), input);

    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"error\":{\"code\":-32600,\"message\":\"The request holds too many values to "
              "read.\"},\"id\":null,\"jsonrpc\":\"2.0\"}\n"
              "{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
    EXPECT_LT(run.peak_memory, 8 * size);
}

// A client that stops reading replies ends no more than the writes: the loop reads on to the end
// of its input and exits 0.
TEST(McpStdio, OutlivesAClientThatStoppedReading) {
    const test::TempDir temp;
    auto pipe = open_pipe();
    ASSERT_TRUE(pipe);
    pipe->read.reset();
    ChildRequest request = test::tavrolin_request({"--mcp"}, temp.path(), {}, ChildInput::pipe);
    request.output = ChildStdout::to_fd;
    request.output_fd = pipe->write.get();
    auto child = ChildProcess::start(request);
    ASSERT_TRUE(child) << child.error();
    pipe->write.reset();
    std::string input;
    for (int i = 0; i < 100; ++i)
        input += fmt::format("{{\"id\":{},\"method\":\"ping\"}}\n", i);
    ASSERT_TRUE(child->write_input(std::as_bytes(std::span(input))));
    child->close_input();
    const test::ProgramRun run = test::finish_tavrolin(*child, std::chrono::seconds(60));
    EXPECT_EQ(run.exit_code, 0);
}

// A file that is there but is no project is named once on standard error; the session starts
// without it, so a save goes to a new agent file and the user's file stays as it was.
TEST(McpStdio, NamesAProjectFileThatDoesNotReadOnceAndLeavesIt) {
    const test::TempDir temp;
    test::write_file(temp.path() / "notes.tavrodoc", "my notes\n");
    const test::ProgramRun run = test::run_tavrolin_with_input(
        {"--mcp", "notes.tavrodoc"}, temp.path(),
        "{\"id\":1,\"method\":\"ping\"}\n"
        "{\"id\":2,\"method\":\"tools/call\",\"params\":{\"name\":\"save_project\"}}\n");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "Not a Tavrolin project: expected value at line 1 column 1\n");
    EXPECT_EQ(test::read_file(temp.path() / "notes.tavrodoc"), "my notes\n");

    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], R"({"id":1,"jsonrpc":"2.0","result":{}})");
    const json saved = json::parse(lines[1]).at("result");
    ASSERT_EQ(saved.at("isError"), false) << lines[1];
    const fs::path agent_file = json::parse(saved.at("content")[0].at("text").get<std::string>())
                                    .at("saved")
                                    .get<std::string>();
    EXPECT_TRUE(agent_file.filename().string().starts_with("agent-")) << agent_file;
    EXPECT_TRUE(fs::is_regular_file(agent_file)) << agent_file;
}

}  // namespace
}  // namespace tav
