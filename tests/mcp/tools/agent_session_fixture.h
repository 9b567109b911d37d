#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cards/card_kinds.h"
#include "mcp/tools/call_tool.h"
#include "model/project_file.h"
#include "model/project_text.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/render/fonts/font_service_fixture.h"

namespace tav::test {

// A project with item 0 the drawing "Light bulb", item 1 the text "Hello" and item 2 a chart card,
// on a chalkboard with a pencil, so that a new project differs from it everywhere.
inline Project three_item_project() {
    Project project = new_project();
    project.title = "Ideas";
    project.background = {38, 66, 52};
    project.hand = Pen::Pencil;
    project.elements.push_back(new_element(project, Drawing{"Light bulb"}, {-300.0f, 0.0f}));
    project.elements.push_back(
        new_element(project, Text{"Hello", 60.0f, "Clean"}, {0.0f, -200.0f}));
    project.elements.push_back(new_element(
        project, Web{*new_card("chart"), 1100.0f, 620.0f, 0.0f, 0.0f}, {300.0f, 100.0f}));
    return project;
}

inline void write_project(const std::filesystem::path& path, const Project& project) {
    write_file(path, *project_to_json_pretty(project));
}

// A session on `project`, first written to `path`.
inline McpSession session_on_file(const std::filesystem::path& path, const Project& project) {
    write_project(path, project);
    SessionStart start = new_mcp_session(path);
    EXPECT_FALSE(start.read_error.has_value()) << *start.read_error;
    return std::move(start.session);
}

// The file at `path` reads as `project`.
inline void expect_file_holds(const std::filesystem::path& path, const Project& project) {
    const auto read = read_project_file(path.string());
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read->project, project);
}

// The file at the session's path holds the session's project.
inline void expect_saved(const McpSession& session) {
    ASSERT_TRUE(session.path.has_value());
    expect_file_holds(*session.path, session.project);
}

// Every file and folder below `folder`, as paths relative to it, sorted.
inline std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        names.push_back(entry.path().lexically_relative(folder).string());
    }
    std::ranges::sort(names);
    return names;
}

// Makes `folder` the working folder, so that the relative paths of a call land in it, and goes
// back at the end.
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(before_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

  private:
    std::filesystem::path before_;
};

inline ToolResult call_with(McpSession& session, std::string_view tool, std::string_view args) {
    return call_tool(session, tool, nlohmann::json::parse(args));
}

// The font world of FontServiceTest, with the user's folders (Documents among them) in the
// temporary folder too, so that no call reaches the real home folder or the internet.
class AgentSessionTest : public FontServiceTest {
  protected:
    AgentSessionTest() { std::filesystem::create_directories(work); }

    ScopedEnv config_home{"XDG_CONFIG_HOME", (root.path() / "config").string()};
    ScopedEnv cache_home{"XDG_CACHE_HOME", (root.path() / "cache").string()};
    std::filesystem::path work = root.path() / "work";
};

}  // namespace tav::test
