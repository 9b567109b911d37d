/*
 * Drives the create, open, get and save project tools through a session and checks three things
 * together: the reply, the session's project and path, and the files on disk. Most tests start
 * from a saved three-item project, so a tool that wrongly keeps or drops something shows up as a
 * difference. The failure tests copy the session's state before the call and compare it
 * afterwards, since a refused call must leave it as it was.
 */
#include "mcp/tools/project_tools.h"

#include <gtest/gtest.h>

#include "mcp/tools/project_summary.h"
#include "model/project_text.h"
#include "tests/mcp/tools/agent_session_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ProjectToolsTest : public test::AgentSessionTest {
  protected:
    // A session on a saved copy of the three-item project at work/ideas.tavrodoc.
    McpSession saved_session() { return test::session_on_file(ideas, test::three_item_project()); }

    // Built as JSON and dumped rather than pasted into a string, so characters in the path that
    // need escaping are escaped.
    static std::string path_args(const fs::path& path) {
        return json{{"path", path.string()}}.dump();
    }

    // Can be built from `work` because the base class's members are initialised before this one.
    fs::path ideas = work / "ideas.tavrodoc";
};

// Checks that the session's path is `path` and that the file there holds the session's project.
void expect_saved(const McpSession& session, const fs::path& path) {
    EXPECT_EQ(session.path, path);
    test::expect_file_holds(path, session.project);
}

TEST_F(ProjectToolsTest, CreateProjectAddsTheExtensionOnlyToANameWithout) {
    struct Case {
        const char* given;
        const char* saved;
    };
    for (const Case& c : {Case{"talk", "talk.tavrodoc"}, Case{"talk.json", "talk.json"},
                          Case{"deeper/still/talk", "deeper/still/talk.tavrodoc"},
                          Case{"ideas", "ideas.tavrodoc"}}) {  // replacing the file is its job
        // Writes ideas.tavrodoc anew for each case, so the "ideas" case really does meet an
        // existing file and has to replace it.
        McpSession session = saved_session();
        // The folders deeper/still are not made here: create_project has to make them itself.
        const fs::path saved = work / c.saved;
        const auto reply = test::call_with(session, "create_project", path_args(work / c.given));
        ASSERT_TRUE(reply.has_value()) << c.given << ": " << reply.error();
        EXPECT_EQ(*reply, json({{"created", saved.string()}})) << c.given;
        // The three items the session held are gone: the project is a new one, not the old one
        // under another path.
        EXPECT_EQ(session.project, new_project()) << c.given;
        expect_saved(session, saved);
    }
    // A name that already has an extension keeps it as it is, here .json, and gets no second one.
    EXPECT_FALSE(fs::exists(work / "talk.json.tavrodoc"));
}

TEST_F(ProjectToolsTest, CreateProjectReadsTitleBoardPenAndShape) {
    struct Case {
        const char* args;
        void (*change)(Project&);
    };
    const Case cases[] = {
        {R"({"hand": "chalk"})", [](Project& p) { p.hand = Pen::Chalk; }},
        {R"({"shape": "portrait"})", [](Project& p) { p.shape = Shape::Tall; }},
        {R"({"shape": " 1:1 "})", [](Project& p) { p.shape = Shape::Square; }},
        {R"({"title": "Sleep", "background": "BLUEPRINT"})",
         [](Project& p) {
             p.title = "Sleep";
             p.background = {28, 70, 130};
         }},
        {R"({"background": [1, 2, 3]})",
         [](Project& p) {
             p.background = {1, 2, 3};
         }},
    };
    // The expected project is a new one plus the case's change, so an argument left out has to
    // give the default and not the value the session had before. Pen and board names match in
    // either case, and " 1:1 " is taken despite its spaces.
    for (const Case& c : cases) {
        McpSession session = saved_session();
        json args = json::parse(c.args);
        // Added here because the temporary folder's path is known only at run time.
        args["path"] = (work / "new.tavrodoc").string();
        const auto reply = call_tool(session, "create_project", args);
        ASSERT_TRUE(reply.has_value()) << c.args << ": " << reply.error();
        Project expected = new_project();
        c.change(expected);
        EXPECT_EQ(session.project, expected) << c.args;
        expect_saved(session, work / "new.tavrodoc");
    }
}

TEST_F(ProjectToolsTest, AFailedCreateProjectChangesNothing) {
    struct Case {
        const char* args;
        const char* error;
    };
    // The first case puts a valid title and pen beside a bad shape: the arguments have to be
    // checked before the first of them is applied. The second shows that the error quotes the text
    // as given, "Oval " with its capital and space.
    const Case cases[] = {
        {R"({"path": "t", "title": "New", "hand": "chalk", "shape": "oval"})",
         "Unknown shape 'oval'. Use wide, tall or square."},
        {R"({"path": "t", "shape": "Oval "})", "Unknown shape 'Oval '. Use wide, tall or square."},
        {R"({"path": "t", "title": "", "background": "#paper"})",
         "background must be a colour: #rrggbb, [r, g, b] with each 0-255, or a board's name "
         "(Whiteboard, Paper, Chalkboard, Blackboard, Blueprint)."},
        {R"({"title": "New"})", "path is required"},
        {R"({"path": ["t"]})", "path must be text."},
    };
    // The relative path "t" is resolved from here, so a file made by mistake would land in `work`,
    // where the folder listing below would find it.
    const test::WorkingFolder in_work(work);
    for (const Case& c : cases) {
        McpSession session = saved_session();
        // Copies of the project and path, taken before the call, since the call works on the
        // session itself.
        const McpSession before{.project = session.project, .path = session.path};
        const std::string bytes = test::read_file(ideas);
        const auto reply = test::call_with(session, "create_project", c.args);
        ASSERT_FALSE(reply.has_value()) << c.args;
        EXPECT_EQ(reply.error(), c.error);
        EXPECT_EQ(session.project, before.project) << c.args;
        EXPECT_EQ(session.path, before.path) << c.args;
        EXPECT_EQ(test::read_file(ideas), bytes) << c.args;
        // Neither "t" nor "t.tavrodoc" may be left behind by a call that failed.
        EXPECT_EQ(test::folder_entries(work), std::vector<std::string>{"ideas.tavrodoc"}) << c.args;
    }
}

TEST_F(ProjectToolsTest, OpenProjectTakesTheFileAndItsPathAsGiven) {
    Project other = test::three_item_project();
    other.title = "Other";
    other.shape = Shape::Square;
    fs::create_directories(work / "sub");
    test::write_project(work / "other.tavrodoc", other);
    // The file system follows sub/.. one step at a time, so the folder `sub` has to exist for this
    // path to lead to other.tavrodoc.
    const fs::path given = work / "sub/../other.tavrodoc";

    McpSession session = new_mcp_session(std::nullopt).session;
    const auto reply = test::call_with(session, "open_project", path_args(given));
    ASSERT_TRUE(reply.has_value()) << reply.error();
    EXPECT_EQ(session.project, other);
    EXPECT_EQ(session.path, given);  // neither normalised nor given an extension
    EXPECT_EQ(*reply, project_summary(session));
    EXPECT_EQ((*reply)["title"], "Other");
    // get_project gives the same summary as the open did, and leaves the path alone.
    EXPECT_EQ(test::call_with(session, "get_project", "{}"), reply);
    EXPECT_EQ(session.path, given);
}

TEST_F(ProjectToolsTest, AFailedOpenProjectKeepsTheSession) {
    test::write_file(work / "notes.txt", "not a project");
    struct Case {
        std::string args;
        std::string error;
    };
    const fs::path missing = work / "missing.tavrodoc";
    const fs::path notes = work / "notes.txt";
    // The tool has to pass on the file reader's own message, so the expected errors come from
    // calling the reader on the same paths.
    const Case cases[] = {
        {path_args(missing), read_project_file(missing.string()).error()},
        {path_args(notes), read_project_file(notes.string()).error()},
        {R"({"path": 5})", "path must be text."},
    };
    for (const Case& c : cases) {
        McpSession session = saved_session();
        const McpSession before{.project = session.project, .path = session.path};
        const auto reply = test::call_with(session, "open_project", c.args);
        ASSERT_FALSE(reply.has_value()) << c.args;
        EXPECT_EQ(reply.error(), c.error);
        EXPECT_EQ(session.project, before.project) << c.args;
        EXPECT_EQ(session.path, before.path) << c.args;
    }
    // Pins the wording too: the loop alone would still pass if the reader's message changed, as
    // both sides come from it.
    EXPECT_EQ(cases[0].error,
              "Can't read " + missing.string() + ": No such file or directory (os error 2)");
    EXPECT_TRUE(cases[1].error.starts_with("Not a Tavrolin project: ")) << cases[1].error;
}

TEST_F(ProjectToolsTest, SaveProjectWithoutAPathPicksOneInDocuments) {
    McpSession session = new_mcp_session(std::nullopt).session;
    session.project = test::three_item_project();
    const auto reply = test::call_with(session, "save_project", "{}");
    ASSERT_TRUE(reply.has_value()) << reply.error();
    ASSERT_TRUE(session.path.has_value());
    EXPECT_EQ(*reply, json({{"saved", session.path->string()}}));
    EXPECT_EQ(session.path->parent_path(), root.path() / "home/Documents/Tavrolin");
    // Just the two ends of the name are checked, as the part between them is picked by the tool.
    const std::string name = session.path->filename().string();
    EXPECT_TRUE(name.starts_with("agent-") && name.ends_with(".tavrodoc")) << name;
    expect_saved(session, *session.path);

    // The session keeps that path for its next save.
    const fs::path first = *session.path;
    // The reply holds the saved path, so an equal reply means the second save picked no new name.
    EXPECT_EQ(test::call_with(session, "save_project", "{}"), reply);
    EXPECT_EQ(session.path, first);
}

TEST_F(ProjectToolsTest, SaveProjectTakesAPathAsGiven) {
    McpSession session = saved_session();
    // A name without an extension stays "copy" here, whereas create_project would make it
    // copy.tavrodoc.
    const fs::path copy = work / "copy";
    const auto reply = test::call_with(session, "save_project", path_args(copy));
    ASSERT_TRUE(reply.has_value()) << reply.error();
    EXPECT_EQ(*reply, json({{"saved", copy.string()}}));
    expect_saved(session, copy);
    // The save goes to the new path and leaves the file the session came from in place.
    EXPECT_EQ(test::folder_entries(work), (std::vector<std::string>{"copy", "ideas.tavrodoc"}));
}

}  // namespace
}  // namespace tav
