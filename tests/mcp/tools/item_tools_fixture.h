#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/mcp/tools/agent_session_fixture.h"

namespace tav::test {

// A session whose project is saved at work/p.tavrodoc.
class ItemToolsTest : public AgentSessionTest {
  protected:
    McpSession session_on(Project project) { return session_on_file(file, project); }

    // The reply of a call that must succeed, with the file holding the session's project.
    nlohmann::json succeed(McpSession& session, std::string_view tool, std::string_view args) {
        const ToolResult reply = call_with(session, tool, args);
        EXPECT_TRUE(reply.has_value()) << tool << " " << args << ": " << reply.error();
        expect_saved(session);
        return reply.value_or(nullptr);
    }

    void expect_saved(const McpSession& session) const { expect_file_holds(file, session.project); }

    std::filesystem::path file = work / "p.tavrodoc";
};

}  // namespace tav::test
