/*
 * Checks what a tool call may leave behind when it is refused, fails or throws. The call_tool
 * tests send wrong names and wrong required arguments to a fresh session and expect an exact
 * message and an untouched project. The call_with_rollback tests pass a lambda as the handler, let
 * it change or save the session, and then compare the project, the path, the file's bytes and the
 * folder's listing with what was there before. Their fixture saves one project at the start and
 * keeps its bytes as the reference.
 */
#include "mcp/tools/call_tool.h"

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "mcp/tools/call_guard.h"
#include "mcp/tools/session_save.h"
#include "mcp/tools/tool_catalogue.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(CallTool, OnlyAnExactNameNamesATool) {
    // The std::string built with a length of 9 keeps the zero byte after the eight letters of
    // add_text; built from the literal alone it would end there and name a real tool.
    const std::string names[] = {
        "Add_text",
        "",
        " add_text",
        "add_text ",
        std::string("add_text\0", 9),
        "add_tex",
        "add_text_add_text_",  // 18 bytes: no tool has a name so long
        "create_from_template_",
        "tools/call",
    };
    for (const std::string& name : names) {
        // A new session for each name, so a change made by one call can't hide behind the next.
        McpSession session = new_mcp_session(std::nullopt).session;
        const ToolResult result = call_tool(session, name, json::object());
        ASSERT_FALSE(result.has_value()) << name;
        EXPECT_EQ(result.error(), "Unknown tool " + name);
        EXPECT_EQ(session.project, new_project()) << name;
        EXPECT_FALSE(session.path.has_value()) << name;
    }
}

// A value that reads as a required argument of the schema's type; one of another JSON type, which
// is not that type written as text either; and the type as a refusal names it.
json value_of_type(const json& property) {
    // Only integer is told apart here; a required property of any other type gets the text "a".
    // The two helpers below split the same way, so a required argument of a third type needs a
    // branch in all three.
    return property.at("type") == "integer" ? json(0) : json("a");
}

json value_of_another_type(const json& property) {
    return property.at("type") == "integer" ? json("a") : json(5);
}

std::string_view type_named(const json& property) {
    return property.at("type") == "integer" ? "a whole number" : "text";
}

// Every required argument of every tool, left out while the others are given, refuses the call
// with the one message before the tool does anything; given as another JSON type, with the
// message of its type.
TEST(CallTool, EachRequiredArgumentLeftOutOrOfAnotherTypeIsRefused) {
    for (const json& entry : tool_catalogue()) {
        const std::string tool = entry.at("name");
        const json& schema = entry.at("inputSchema");
        const json& properties = schema.at("properties");
        // at() throws when the key is absent, so every schema must carry a required list. With an
        // empty list the loop makes no calls for that tool.
        for (const json& missing : schema.at("required")) {
            const std::string name = missing;
            json others = json::object();
            // With a and b required and a missing, others is {b}; wrong_type below adds a back
            // with a value of the wrong type. Only one argument is ever at fault, so the message
            // can name no other.
            for (const json& required : schema.at("required"))
                if (required != missing) others[required] = value_of_type(properties.at(required));
            json wrong_type = others;
            wrong_type[name] = value_of_another_type(properties.at(name));
            const std::pair<json, std::string> calls[] = {
                {others, name + " is required"},
                {wrong_type, fmt::format("{} must be {}.", name, type_named(properties.at(name)))},
            };
            for (const auto& [args, error] : calls) {
                // Each call gets its own session, so the count of saves starts from 0 and a save
                // made before the refusal would show.
                McpSession session = new_mcp_session(std::nullopt).session;
                const ToolResult result = call_tool(session, tool, args);
                ASSERT_FALSE(result.has_value()) << tool << " " << args.dump();
                // A missing one's message is followed, where the row has one, by the listing tool
                // that shows the values.
                EXPECT_TRUE(result.error() == error ||
                            result.error().starts_with(error + ". Call list_"))
                    << tool << " " << args.dump() << ": " << result.error();
                EXPECT_EQ(session.project, new_project()) << tool;
                EXPECT_EQ(session.saves, 0u) << tool;
                EXPECT_FALSE(session.path.has_value()) << tool;
            }
        }
    }
}

// A session on a saved project in a folder of its own, with a home and a data folder of the
// test's own for the files saves without a path and crash reports go to.
class CallWithRollback : public testing::Test {
  protected:
    // The path is set before the save, so the file lands in folder() and not where a session
    // without a path is saved. The one drawing is there so that a handler that clears the elements
    // makes a visible change.
    CallWithRollback() {
        fs::create_directories(folder());
        session_.path = folder() / "talk.tavrodoc";
        session_.project.title = "Before";
        session_.project.elements = {new_element(session_.project, Drawing{"Star"}, {})};
        EXPECT_TRUE(save_session_project(session_).has_value());
        saved_bytes_ = test::read_file(*session_.path);
    }

    fs::path folder() const { return temp_.path() / "work"; }
    fs::path agent_folder() const { return temp_.path() / "home" / "Documents" / "Tavrolin"; }
    fs::path logs() const { return temp_.path() / "share" / "Tavrolin" / "logs"; }
    McpSession& session() { return session_; }
    const std::string& saved_bytes() const { return saved_bytes_; }

    // The session's project and path are as they were before the call, and so is its file.
    void expect_as_before(const McpSession& before) const {
        EXPECT_EQ(session_.project, before.project);
        EXPECT_EQ(session_.path, before.path);
        // Read by its fixed name, not through session_.path, so the check on the file holds even
        // if the path was not put back.
        EXPECT_EQ(test::read_file(folder() / "talk.tavrodoc"), saved_bytes_);
        // The listing shows any extra file a call left beside the project, such as a temporary
        // one.
        EXPECT_EQ(test::names_in(folder()), std::set<std::string>{"talk.tavrodoc"});
    }

  private:
    // The order of these members matters. temp_ comes first because the three variables are built
    // from its path, and they come before session_ so that the session is made with them already
    // set. Destruction runs in reverse, so the folder outlives the rest.
    test::TempDir temp_;
    test::ScopedEnv home_{"HOME", (temp_.path() / "home").string()};
    test::ScopedEnv config_{"XDG_CONFIG_HOME", (temp_.path() / "config").string()};
    test::ScopedEnv data_{"XDG_DATA_HOME", (temp_.path() / "share").string()};
    McpSession session_ = new_mcp_session(std::nullopt).session;
    std::string saved_bytes_;
};

// The handler's changes: a new title, an item removed and another path.
void change(McpSession& session) {
    session.project.title = "After";
    session.project.elements.clear();
    // Needs a session that has a path. Nothing is written under the new name; only the session
    // points to it.
    session.path = session.path->parent_path() / "other.tavrodoc";
}

TEST_F(CallWithRollback, AFailedCallPutsTheSessionBack) {
    // Copied before the call, since the handler works on the session itself and not on a copy.
    const McpSession before{.project = session().project, .path = session().path};
    const ToolResult result =
        call_with_rollback(session(), "add_text", SessionUse::changes, [](McpSession& s) {
            change(s);
            return ToolResult(std::unexpected("Unknown reveal 'Draw'."));
        });
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Unknown reveal 'Draw'.");
    expect_as_before(before);
}

TEST_F(CallWithRollback, AFailedCallThatHadSavedWritesTheOldProjectBack) {
    const McpSession before{.project = session().project, .path = session().path};
    const ToolResult result =
        call_with_rollback(session(), "add_card", SessionUse::changes, [](McpSession& s) {
            s.project.title = "After";
            EXPECT_TRUE(save_session_project(s).has_value());
            // Read inside the handler to prove the new title had reached the disk; otherwise the
            // rollback would have no file to restore and the test would pass for nothing.
            EXPECT_NE(test::read_file(*s.path).find("After"), std::string::npos);
            return ToolResult(std::unexpected("The card could not be drawn."));
        });
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "The card could not be drawn.");
    expect_as_before(before);
}

TEST_F(CallWithRollback, AFailedCallRemovesTheFileItMadeForASessionWithoutAPath) {
    McpSession& s = session();
    // Without a path, the save in the handler has to choose one and set it on the session. There
    // is no earlier file to write back, so undoing the call means deleting the new one.
    s.path.reset();
    const McpSession before{.project = s.project, .path = s.path};
    const ToolResult result =
        call_with_rollback(s, "add_drawing", SessionUse::changes, [](McpSession& held) {
            held.project.title = "After";
            EXPECT_TRUE(save_session_project(held));
            EXPECT_TRUE(held.path.has_value());
            return ToolResult(std::unexpected("No."));
        });
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(s.project, before.project);
    EXPECT_FALSE(s.path.has_value());
    EXPECT_TRUE(test::names_in(agent_folder()).empty());
}

TEST_F(CallWithRollback, AnExceptionEndsOnlyTheCallAndLeavesACrashReport) {
    struct Case {
        const char* what;
        SessionUse use;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*fault)();
        const char* reported;
    };
    const Case cases[] = {
        {"a standard exception after a save", SessionUse::changes,
         [] { throw std::runtime_error("boom in the handler"); }, "boom in the handler"},
        {"any other thrown value", SessionUse::changes, [] { throw 7; },
         "an exception of an unknown type"},
        {"a tool that only reads", SessionUse::reads,
         [] { throw std::logic_error("a reader's fault"); }, "a reader's fault"},
    };
    for (const Case& c : cases) {
        // The rows share one session, so each depends on the row before it having been rolled back
        // in full.
        const McpSession before{.project = session().project, .path = session().path};
        const ToolResult result =
            call_with_rollback(session(), "update_element", c.use, [&](McpSession& s) {
                // The reading row changes nothing before it throws, so it tests the message and
                // the report but not the undoing of a change.
                if (c.use == SessionUse::changes) {
                    s.project.title = "After";
                    EXPECT_TRUE(save_session_project(s).has_value());
                    // Comes after the save on purpose: talk.tavrodoc now holds the title After
                    // while the session points to other.tavrodoc, so the rollback must restore the
                    // file at the path from before the call, not at the current one.
                    change(s);
                }
                c.fault();
                // Not reached, since each fault throws; it gives the lambda its ToolResult return
                // type.
                return ToolResult(json::object());
            });
        ASSERT_FALSE(result.has_value()) << c.what;
        EXPECT_EQ(result.error(),
                  "The update_element tool stopped unexpectedly. A crash report was saved in "
                  "Tavrolin's logs folder.")
            << c.what;
        expect_as_before(before);

        // Reports are named by the second: a second fault in the same second replaces the first.
        const std::set<std::string> reports = test::names_in(logs());
        ASSERT_FALSE(reports.empty()) << c.what;
        bool found = false;
        // Reports of earlier rows may still be in the folder, so all are searched for this row's
        // own words.
        for (const std::string& name : reports) {
            found = found || test::read_file(logs() / name).find(c.reported) != std::string::npos;
        }
        EXPECT_TRUE(found) << c.what;
    }
}

TEST_F(CallWithRollback, ASuccessfulCallKeepsItsChanges) {
    const ToolResult result =
        call_with_rollback(session(), "set_scene", SessionUse::changes, [](McpSession& s) {
            s.project.title = "After";
            EXPECT_TRUE(save_session_project(s).has_value());
            return ToolResult(json{{"ok", true}});
        });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, json({{"ok", true}}));
    EXPECT_EQ(session().project.title, "After");
    // The reverse of the tests above: a rollback that also ran after success would bring back the
    // saved bytes and fail here.
    EXPECT_NE(test::read_file(*session().path), saved_bytes());
    EXPECT_NE(test::read_file(*session().path).find("After"), std::string::npos);
}

}  // namespace
}  // namespace tav
