// The editor's Save beside an agent adding items to the same file at full rate.

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "app/file_actions.h"
#include "mcp/tools/call_tool.h"
#include "mcp/tools/mcp_session.h"
#include "model/project_file.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Every add the agent was answered as done is in the file once both are through: the editor's
// saves never come between the agent's look at the file and its rename, and the editor never
// takes the agent's save for its own, so it takes each one in before it writes again.
TEST(RacingWriters, AnAgentBesideTheEditorsSave) {
    test::TempDir temp;
    const fs::path file = test::write_project(temp.path() / "talk.tavrodoc", 1);
    constexpr int adds = 200;

    std::vector<std::string> done;
    std::atomic<int> answered = 0;
    std::thread agent([&] {
        McpSession session = new_mcp_session(file).session;
        for (int add = 0; add < adds; ++add) {
            const std::string text = fmt::format("agent-{:03}", add);
            if (call_tool(session, "add_text", {{"text", text}}, {})) done.push_back(text);
            answered.fetch_add(1);
        }
    });
    test::EditorFixture f;
    const auto opened = read_project_file(file);
    ASSERT_TRUE(opened);
    f.app->project = opened->project;
    f.app->committed = f.app->project;
    f.app->path = file;
    f.app->file_stamp = opened->stamp;
    f.app->file_sha256 = opened->sha256;
    int saves = 0;
    while (answered.load() < adds) {
        save_file(*f.app, f.next_frame(saves * 0.01), std::nullopt);
        ++saves;
    }
    agent.join();
    save_file(*f.app, f.next_frame(saves * 0.01), std::nullopt);

    EXPECT_EQ(done.size(), std::size_t{adds});
    const std::string bytes = test::read_file(file);
    for (const std::string& text : done)
        EXPECT_NE(bytes.find(fmt::format("\"{}\"", text)), std::string::npos) << text;
}

}  // namespace
}  // namespace tav
