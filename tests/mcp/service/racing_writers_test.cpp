// Two writers adding items to one project file at full rate, each in a process of its own:
// every add answered as done is in the file afterwards.

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "model/project.h"
#include "model/project_file.h"
#include "model/project_text.h"
#include "tests/cli/program_run.h"
#include "tests/mcp/service/service_child.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Indexes run from 0 to 199, which fit the three digits text_of pads to. stdio_writer uses them as
// request ids directly; http_writer shifts them by 3.
constexpr int adds_per_writer = 200;

// dump() without an indent gives one line and escapes a newline inside the text, so stdio_writer
// can end the message with a plain "\n".
std::string add_text_call(int id, std::string_view text) {
    return json{{"jsonrpc", "2.0"},
                {"id", id},
                {"method", "tools/call"},
                {"params", {{"name", "add_text"}, {"arguments", {{"text", text}}}}}}
        .dump();
}

// The writer "a" and the index 7 give "a-007". The name keeps two writers' texts apart, and the
// same call rebuilds the text later from the id in a reply.
std::string text_of(std::string_view writer, int add) {
    return fmt::format("{}-{:03}", writer, add);
}

// A line that didn't parse comes in as a discarded value, which is_object() turns away before
// value() could throw. A result without isError counts as a failure, since the default is true.
bool succeeded(const json& reply) {
    return reply.is_object() && reply.contains("result") &&
           !reply.value(json::json_pointer("/result/isError"), true);
}

// What one writer was told: the texts whose adds were answered as done, and the first failure.
struct Told {
    std::vector<std::string> done;
    // Stays empty for a writer whose adds were all answered as done; expect_nothing_lost compares
    // it with "".
    std::string first_failure;
};

// On a failure the text is dropped, and a later failure doesn't replace the first one, which is
// the likeliest to show the cause.
void note(Told& told, bool ok, std::string text, std::string_view failure) {
    if (ok) {
        told.done.push_back(std::move(text));
    } else if (told.first_failure.empty()) {
        told.first_failure = failure;
    }
}

// `tavrolin --mcp FILE` sent every add at once.
Told stdio_writer(const fs::path& folder, const fs::path& file, std::string_view name) {
    Told told;
    auto child = test::start_tavrolin({"--mcp", file.string()}, folder, {}, ChildInput::pipe);
    if (!child) return {.done = {}, .first_failure = child.error()};
    std::string calls;
    for (int add = 0; add < adds_per_writer; ++add)
        calls += add_text_call(add, text_of(name, add)) + "\n";
    (void)child->write_input(std::as_bytes(std::span(calls)));
    // Nothing else tells the child that no more calls come: the end of its input lets it finish,
    // which the next line waits for.
    child->close_input();
    const test::ProgramRun run = test::finish_tavrolin(*child, std::chrono::minutes(3));
    std::size_t start = 0;
    // Takes the output line by line; `start` moves past each newline found, so the loop ends after
    // the last complete line.
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = run.out.substr(start, end - start);
        const json reply = json::parse(line, nullptr, false);
        const int id = reply.is_object() ? reply.value("id", -1) : -1;
        // The text comes from the id in the reply, not from the line's place, so replies may come
        // in any order: id 7 stands for "a-007". The -1 of a line without an id is turned into a
        // failure here.
        note(told, succeeded(reply) && id >= 0, text_of(name, id), line);
    }
    // Checked after the replies, so a failed reply noted above is kept in preference to the error
    // output.
    if (run.exit_code != 0) note(told, false, "", run.err);
    return told;
}

// A session of the service at `port`, one add after another.
Told http_writer(uint16_t port, const fs::path& file, std::string_view name) {
    Told told;
    // The initialize goes out with an empty session and so without the header: the service has yet
    // to name one.
    const auto post = [&](const std::string& session, std::string_view body) {
        std::vector<std::string> headers;
        if (!session.empty()) headers.push_back("Mcp-Session-Id: " + session);
        return test::raw_exchange(port, test::http_request("POST", "/mcp", headers, body),
                                  std::chrono::seconds(60));
    };
    const test::RawReply opened =
        post("", R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
    std::string session;
    for (const std::string& header : opened.headers) {
        // 16 is the length of "Mcp-Session-Id: ", so what remains is the bare id that post() sends
        // back.
        if (header.starts_with("Mcp-Session-Id: ")) session = header.substr(16);
    }
    const json open = {{"jsonrpc", "2.0"},
                       {"id", 2},
                       {"method", "tools/call"},
                       {"params", {{"name", "open_project"}, {"arguments", {{"path", file}}}}}};
    // Without a session the open_project call isn't sent at all. The adds name no file, so they
    // rely on this call having opened it for the session.
    if (session.empty() || !succeeded(json::parse(post(session, open.dump()).body, nullptr, false)))
        return {.done = {}, .first_failure = "no session on the file"};
    // Each add waits for its answer before the next is sent. The ids start at 3 because initialize
    // and open_project used 1 and 2.
    for (int add = 0; add < adds_per_writer; ++add) {
        const test::RawReply answer = post(session, add_text_call(3 + add, text_of(name, add)));
        note(told, succeeded(json::parse(answer.body, nullptr, false)), text_of(name, add),
             answer.body);
    }
    return told;
}

// `tavrolin tool add_text FILE text=...`, one run after another.
Told terminal_writer(const fs::path& folder, const fs::path& file, std::string_view name,
                     int adds) {
    // There is no JSON reply to read here: the exit code of each run says whether its add was
    // done.
    Told told;
    for (int add = 0; add < adds; ++add) {
        const test::ProgramRun run =
            test::run_tavrolin({"tool", "add_text", file.string(), "text=" + text_of(name, add)},
                               folder, std::chrono::seconds(60));
        note(told, run.exit_code == 0, text_of(name, add), run.err);
    }
    return told;
}

// Runs the writers side by side on a new project file and checks that every add they were told
// is done is in the file, and that the file holds nothing else.
void expect_nothing_lost(const fs::path& file, std::vector<std::function<Told()>> writers) {
    // Sized before the first thread starts, so that each thread writes to a slot of its own
    // without a lock. Growing it while they run would move the slots under them.
    std::vector<Told> told(writers.size());
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < writers.size(); ++w)
        threads.emplace_back([&, w] { told[w] = writers[w](); });
    // The results and the file are read after the last writer has ended; reading sooner would race
    // with both.
    for (std::thread& thread : threads)
        thread.join();

    const std::string bytes = test::read_file(file);
    const auto read = read_project_file(file);
    ASSERT_TRUE(read) << read.error();
    std::size_t answered = 0;
    for (std::size_t w = 0; w < told.size(); ++w) {
        SCOPED_TRACE(fmt::format("writer {}", w));
        EXPECT_EQ(told[w].first_failure, "");
        answered += told[w].done.size();
        int lost = 0;
        std::string first_lost;
        for (const std::string& text : told[w].done) {
            // The quotes make the match cover a whole JSON string. The count goes up just for a
            // missing text, because && stops before lost++ when the text is found.
            if (bytes.find(fmt::format("\"{}\"", text)) == std::string::npos && lost++ == 0)
                first_lost = text;
        }
        EXPECT_EQ(lost, 0) << "first: " << first_lost;
    }
    // The opposite check to the one above: an add saved twice, or saved but answered as failed,
    // makes the file hold more than was answered. Two full writers give 400 elements.
    EXPECT_EQ(read->project.elements.size(), answered);
    // Temporaries and the lock's file must be gone once the writers have ended.
    EXPECT_EQ(test::names_in(file.parent_path()), std::set<std::string>{file.filename().string()});
}

struct RacingWriters : testing::Test {
    test::TempDir dir;
    // A folder below the one the programs run in, so that names_in sees what saves leave beside
    // the project and nothing the programs keep elsewhere.
    fs::path folder = dir.path() / "talk";
    fs::path file = folder / "talk.tavrodoc";

    void SetUp() override {
        fs::create_directories(folder);
        const auto text = project_to_json_pretty(new_project());
        ASSERT_TRUE(text) << text.error();
        test::write_file(file, *text);
    }
};

TEST_F(RacingWriters, TwoAgentProcessesOverStdio) {
    expect_nothing_lost(file, {[&] { return stdio_writer(dir.path(), file, "a"); },
                               [&] { return stdio_writer(dir.path(), file, "b"); }});
}

TEST_F(RacingWriters, TwoSessionsOfTheService) {
    test::ServiceChild service(dir.path());
    expect_nothing_lost(file, {[&] { return http_writer(service.port(), file, "a"); },
                               [&] { return http_writer(service.port(), file, "b"); }});
    // Stopped after the file was checked, so what was found there didn't depend on a save at
    // shutdown.
    EXPECT_EQ(service.stop(), 0);
}

TEST_F(RacingWriters, ASessionOfTheServiceBesideAnAgentProcess) {
    test::ServiceChild service(dir.path());
    expect_nothing_lost(file, {[&] { return http_writer(service.port(), file, "a"); },
                               [&] { return stdio_writer(dir.path(), file, "b"); }});
    EXPECT_EQ(service.stop(), 0);
}

// Each add at the terminal is a program run of its own, so that writer makes 60 of them; with the
// agent's 200 the file must end with 260 elements.
TEST_F(RacingWriters, AnAgentBesideTheTerminalsToolCommand) {
    expect_nothing_lost(file, {[&] { return stdio_writer(dir.path(), file, "a"); },
                               [&] { return terminal_writer(dir.path(), file, "b", 60); }});
}

// Agents killed at once while they save leave their temporaries and the lock's file beside the
// project; the project still reads whole, and the next save clears them all away.
TEST_F(RacingWriters, WhatKilledSavesLeaveGoesWithTheNextSave) {
    std::string calls;
    for (int add = 0; add < 40; ++add)
        calls += add_text_call(add, text_of("k", add)) + "\n";
    // Ten rounds, killed after 30, 60 and so on up to 300 ms, so that the kill falls at different
    // points of starting and saving.
    for (int delay_ms = 30; delay_ms <= 300; delay_ms += 30) {
        auto child =
            test::start_tavrolin({"--mcp", file.string()}, dir.path(), {}, ChildInput::pipe);
        ASSERT_TRUE(child) << child.error();
        (void)child->write_input(std::as_bytes(std::span(calls)));
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        // The input is still open, so the child has had no sign to end and must be there to be
        // killed. SIGKILL can't be caught, so it gets no chance to tidy up.
        ASSERT_EQ(kill(child->pid(), SIGKILL), 0);
        (void)test::finish_tavrolin(*child, std::chrono::seconds(30));
    }
    // Read before the next save, which could otherwise hide a file that a killed save had left
    // broken.
    const auto read = read_project_file(file);
    ASSERT_TRUE(read) << read.error();

    const test::ProgramRun next =
        test::run_tavrolin({"tool", "add_text", file.string(), "text=after"}, dir.path());
    EXPECT_EQ(next.exit_code, 0) << next.err;
    EXPECT_EQ(test::names_in(folder), std::set<std::string>{"talk.tavrodoc"});
}

}  // namespace
}  // namespace tav
