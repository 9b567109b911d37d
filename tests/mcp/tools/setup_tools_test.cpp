/*
 * Checks the tools that report on the computer and install models or the drawing engine, without
 * letting them reach real installers. The fixture replaces the search path with a folder of
 * scripts that log each run and exit with an error, so an empty log proves that none of them was
 * started. Device checks work on a report filled in by hand, install_model is called through a
 * session, and install_thorvg runs in the built program as a process of its own.
 */
#include "mcp/tools/setup_tools.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/model_fit.h"
#include "tests/cli/program_run.h"
#include "tests/mcp/tools/agent_session_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Sessions whose search path holds only stand-ins that write down how they were run and fail,
// so nothing is installed or fetched from the network.
class SetupToolsTest : public test::AgentSessionTest {
  protected:
    // The members below are set up before this body runs, so the folder and log paths are ready to
    // use here although they are declared further down.
    SetupToolsTest() {
        fs::create_directories(programs);
        for (const char* name : {"curl", "python3", "python", "uv", "git", "espeak-ng"}) {
            // Adds one line per run, holding the script's path and its arguments, then exits with
            // 7 so that the caller sees a failure. The shell is named by its full path because the
            // search path no longer leads to the system's programs.
            test::write_file(programs / name,
                             "#!/bin/sh\necho \"$0 $*\" >> '" + runs.string() + "'\nexit 7\n");
            // A newly written file is not executable, and without that permission the script could
            // not be run or logged.
            fs::permissions(programs / name, fs::perms::owner_all);
        }
    }

    // The first run creates the log, so a missing file means no run and reads as an empty string.
    std::string programs_run() const { return fs::exists(runs) ? test::read_file(runs) : ""; }

    fs::path programs = root.path() / "programs";
    fs::path runs = root.path() / "runs.log";
    fs::path ai_folder = root.path() / "data" / "Tavrolin" / "ai";
    // Reads programs while being built, so it must stay declared below it.
    test::ScopedEnv search_path{"PATH", programs.string()};
    test::ScopedEnv no_chosen_engine{"BRENSO_THORVG", std::nullopt};
};

TEST_F(SetupToolsTest, CheckDeviceReportsTheComputerAndEveryModel) {
    // Fixed values keep the result the same on whatever machine runs the test. The graphics card
    // is left unset and must come out as null, not as a missing key.
    DeviceReport report;
    report.os = "linux x86_64";
    report.cpu = "Test CPU";
    report.cores = 8;
    report.ram_gb = 16.0f;
    report.free_disk_gb = 200.0f;
    report.python = "Python 3.11.2";
    report.system_voice = "espeak-ng";
    const json checked = device_check(report);

    EXPECT_EQ(checked.at("device"), json(device_report_json(report)));
    EXPECT_EQ(checked.at("device").at("cores"), 8);
    EXPECT_EQ(checked.at("device").at("gpu"), nullptr);

    const json& models = checked.at("models");
    std::vector<std::string> ids;
    for (const json& model : models) {
        const std::string id = model.at("id");
        ids.push_back(id);
        EXPECT_FALSE(model.contains("set_up_by_hand")) << id;
        EXPECT_FALSE(model.contains("voices")) << id;
        EXPECT_TRUE(model.at("note").is_string()) << id;
        EXPECT_NE(std::ranges::find(MODEL_FIT_LABELS, model.at("fit").get<std::string>()),
                  MODEL_FIT_LABELS.end())
            << id;
        // Nothing is installed in this data folder but the two built-in makers.
        EXPECT_EQ(model.at("installed"), id == "system" || id == "composer") << id;
    }
    // Compared as a list, so the order of the catalogue counts too; the check of models[0] below
    // relies on "system" coming first.
    EXPECT_EQ(ids,
              (std::vector<std::string>{"system", "kokoro", "omnivoice", "kitten", "chatterbox",
                                        "composer", "heartmula", "yue2", "acestep"}));
    EXPECT_EQ(models[0].at("fit"), "Runs well here");
    EXPECT_EQ(programs_run(), "");
}

TEST_F(SetupToolsTest, InstallModelNeedsATextIdFromTheCatalogue) {
    struct Case {
        const char* args;
        std::string error;
    };
    const std::string models =
        "Options: system, kokoro, omnivoice, kitten, chatterbox, composer, heartmula, yue2, "
        "acestep";
    // An id of null is present but not text, so its message differs from that of an absent one,
    // while arguments that aren't an object count as having no id. Ids must match exactly: other
    // capitals, a path or extra words make them unknown.
    const std::vector<Case> cases = {
        {R"({"id": 5})", "id must be text."},
        {R"({"id": null})", "id must be text."},
        {"{}", "id is required"},
        {R"(["kokoro"])", "id is required"},
        {R"({"id": "nope"})", "Unknown model 'nope'. " + models},
        {R"({"id": ""})", "Unknown model ''. " + models},
        {R"({"id": "../kokoro"})", "Unknown model '../kokoro'. " + models},
        {R"({"id": "kokoro --index-url http://x"})",
         "Unknown model 'kokoro --index-url http://x'. " + models},
        {R"({"id": "KOKORO"})", "Unknown model 'KOKORO'. " + models},
    };
    for (const Case& c : cases) {
        McpSession session = new_mcp_session(std::nullopt).session;
        const auto installed = test::call_with(session, "install_model", c.args);
        ASSERT_FALSE(installed.has_value()) << c.args;
        EXPECT_EQ(installed.error(), c.error) << c.args;
        EXPECT_EQ(session.project, new_project()) << c.args;
    }
    // Refused before any file of the AI folder is named or any program started.
    EXPECT_FALSE(fs::exists(ai_folder));
    EXPECT_EQ(programs_run(), "");
}

TEST_F(SetupToolsTest, InstallModelAnswersWhetherTheModelIsReady) {
    McpSession session = new_mcp_session(std::nullopt).session;
    // The composer is built in, so there is nothing to fetch and the answer is ready at once, with
    // the log still empty.
    const auto installed = test::call_with(session, "install_model", R"({"id": "composer"})");
    ASSERT_TRUE(installed.has_value()) << installed.error();
    EXPECT_EQ(*installed, json({{"installed", "composer"}, {"ready", true}}));
    EXPECT_EQ(programs_run(), "");
}

// The built program finds the engine beside itself and answers its version without a download.
TEST_F(SetupToolsTest, InstallThorvgAnswersALoadedEnginesVersionAtOnce) {
    // Declared outside the block so that the output outlives the child, which is gone before the
    // checks begin.
    test::ProgramRun run;
    {
        // The search path is handed over explicitly, so the new process meets the same logging
        // scripts and a download attempted through one of them would show in the log.
        auto child =
            test::start_tavrolin({"tool", "install_thorvg"}, work, {{"PATH", programs.string()}});
        ASSERT_TRUE(child) << child.error();
        run = test::finish_tavrolin(*child, std::chrono::seconds(60));
    }
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const json reply = json::parse(run.out);
    ASSERT_TRUE(reply.is_object()) << run.out;
    // Exactly one key, so a reply that carried anything beside the version would fail.
    EXPECT_EQ(reply.size(), 1u) << run.out;
    ASSERT_TRUE(reply.contains("thorvg")) << run.out;
    EXPECT_FALSE(reply.at("thorvg").get<std::string>().empty()) << run.out;
    EXPECT_EQ(programs_run(), "");
}

}  // namespace
}  // namespace tav
