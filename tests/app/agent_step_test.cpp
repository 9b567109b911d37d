/*
 * Tests the agent window's step, which runs once a frame: it hands the drawing hook a frame with
 * the command texts and the service's state, then carries out what the hook asked for, a copy or a
 * switch of the service. The state comes from a background probe of /health, so tests set the
 * input time by hand and step again until the answer is taken in. service_running has three
 * states: running, stopped, and no value while the state isn't known. Tests that probe first point
 * TAVROLIN_PORT at a server of their own or at a port where nothing listens.
 */
#include "app/agent_step.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/job_workers.h"
#include "mcp/service/login_task.h"
#include "model/service_port.h"
#include "platform/process.h"
#include "tests/app/editor_fixture.h"
#include "tests/app/offline_engines.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/free_port.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/text_lines.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The base address ends in the port, and the last colon is the one before it; the first belongs to
// the scheme.
uint16_t agent_fixture_port(const test::FixtureServer& server) {
    return static_cast<uint16_t>(std::stoi(server.base().substr(server.base().rfind(':') + 1)));
}

// The service's /health as a fixture answers it.
test::FixtureResponse agent_health_answer(std::string body, std::chrono::milliseconds delay = 0ms) {
    return {.content_type = "application/json", .body = std::move(body), .delay = delay};
}

std::size_t agent_health_requests(const test::FixtureServer& server) {
    std::size_t count = 0;
    for (const test::FixtureRequest& request : server.requests())
        count += request.target == "/health" ? 1 : 0;
    return count;
}

// Runs the agent window's step at input times of its own; the hook keeps what the window was
// given and asks for what the test sets.
struct AgentStepRun {
    AgentStepRun() { f.app->agent_window.open = true; }

    void step(double time) {
        f.next_frame(time);
        agent_window_step(*f.app, f.ctx, [this](EditorApp& app, GuiCtx&, bool& open) {
            AgentFrame& frame = app.agent_window.frame;
            ++drawn;
            EXPECT_FALSE(frame.copy || frame.service) << "every frame starts with no request";
            // Copied before the requests are filled in, so shown holds just what the step handed
            // over.
            shown = frame;
            frame.copy = copy;
            frame.service = service;
            if (close) open = false;
        });
    }

    // Steps at `time` until the probe out at the start, if any, has answered (up to 10 s): no
    // probe is out any more, or the next one went out.
    void step_until_answered(double time) {
        // The time of the last check tells one probe from the next. A single step can take in an
        // answer and send a new probe when the interval has passed, so waiting only for a moment
        // without a probe could miss the answer.
        const double sent = f.app->agent_window.service_checked_at;
        for (int wait = 0; wait < 1000; ++wait) {
            step(time);
            if (!f.app->agent_window.service_probe ||
                f.app->agent_window.service_checked_at != sent)
                return;
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "the probe never answered";
    }

    test::EditorFixture f;
    int drawn = 0;
    AgentFrame shown;
    std::optional<std::string> copy;
    std::optional<ServiceSwitch> service;
    bool close = false;
};

TEST(AgentTexts, TheSnippetEscapesTheCommandAsJsonAndTheLocalCommandQuotesItForTheShell) {
    const AgentTexts texts = agent_texts("/opt/Tavrolin/tavrolin", 47631);
    EXPECT_EQ(texts.command, "/opt/Tavrolin/tavrolin");
    EXPECT_EQ(texts.snippet,
              "{\n"
              "  \"mcpServers\": {\n"
              "    \"tavrolin\": {\n"
              "      \"command\": \"/opt/Tavrolin/tavrolin\",\n"
              "      \"args\": [\"--mcp\"]\n"
              "    }\n"
              "  }\n"
              "}");
    EXPECT_EQ(texts.local_command, "claude mcp add tavrolin -- '/opt/Tavrolin/tavrolin' --mcp");
    EXPECT_EQ(texts.service_address, "http://127.0.0.1:47631/mcp");
    EXPECT_EQ(texts.http_command,
              "claude mcp add --transport http tavrolin http://127.0.0.1:47631/mcp");

    // JSON doubles a backslash and puts one before a double quote. The shell's single quotes keep
    // both as they are, and a single quote in the path becomes '\'' (close, an escaped quote, open
    // again). A byte that isn't UTF-8 turns into U+FFFD in the snippet, as JSON text must be
    // UTF-8, but stays in the shell command, where it must name the real file.
    const struct {
        const char* command;
        const char* in_snippet;
        const char* in_local_command;
    } cases[] = {
        {R"(C:\Tools\tav rolin\tavrolin)", R"("command": "C:\\Tools\\tav rolin\\tavrolin",)",
         R"(-- 'C:\Tools\tav rolin\tavrolin' --mcp)"},
        {R"(/opt/say "hi"/tavrolin)", R"("command": "/opt/say \"hi\"/tavrolin",)",
         R"(-- '/opt/say "hi"/tavrolin' --mcp)"},
        {"/opt/it's/tavrolin", R"("command": "/opt/it's/tavrolin",)",
         R"(-- '/opt/it'\''s/tavrolin' --mcp)"},
        {"/opt/bad\xff/tavrolin", "\"command\": \"/opt/bad\xef\xbf\xbd/tavrolin\",",
         "-- '/opt/bad\xff/tavrolin' --mcp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const AgentTexts quoted = agent_texts(c.command, 5000);
        EXPECT_TRUE(quoted.snippet.find(c.in_snippet) != std::string::npos) << quoted.snippet;
        EXPECT_TRUE(quoted.local_command.ends_with(c.in_local_command)) << quoted.local_command;
        EXPECT_EQ(quoted.service_address, "http://127.0.0.1:5000/mcp");
    }
}

TEST(AgentTexts, TheLocalCommandHandsAShellThePathAsOneWordAndRunsNothingElse) {
    const test::TempDir temp;
    const fs::path bin = temp.path() / "bin";
    const fs::path log = temp.path() / "claude.log";
    fs::create_directories(bin);
    // This script takes the place of claude and writes each argument it gets on a line of its own,
    // so a path split at a space would show as two lines.
    test::write_file(bin / "claude",
                     "#!/bin/sh\nfor arg in \"$@\"; do printf '%s\\n' \"$arg\"; "
                     "done > '" +
                         log.string() + "'\n");
    fs::permissions(bin / "claude", fs::perms(0755));
    // Each touch in the paths below would leave a file in this empty directory if the shell ran
    // it.
    const fs::path work = temp.path() / "work";
    fs::create_directories(work);

    for (const std::string path :
         {"/opt/Tavrolin 2/tavrolin", "/home/o'neil/tavrolin", R"(/opt/"quoted"/tavrolin)",
          "/opt/$(touch pwned)/tavrolin", "/opt/`touch pwned`/tavrolin", R"(/opt/back\slash/t)",
          "/opt/'$(touch pwned)'/tavrolin", "/opt/$HOME;touch pwned/tavrolin"}) {
        SCOPED_TRACE(path);
        fs::remove(log);
        // The script's directory comes first in PATH, so the shell finds it before any claude
        // installed on the computer.
        const auto run = run_process({.args = {"/bin/sh", "-c", agent_texts(path, 1).local_command},
                                      .working_dir = work,
                                      .extra_env = {{"PATH", bin.string() + ":/usr/bin:/bin"}},
                                      .timeout = 20s});
        ASSERT_TRUE(run) << run.error();
        EXPECT_EQ(run->exit_code, 0) << run->output;
        EXPECT_EQ(test::lines_of(test::read_file(log)),
                  (std::vector<std::string>{"mcp", "add", "tavrolin", "--", path, "--mcp"}));
        EXPECT_TRUE(test::names_in(work).empty()) << "the shell ran a command of the path";
    }
}

TEST(AgentWindowStep, TheCommandsUseTheServicePortOrItsDefault) {
    // Text that isn't a number, zero and a number above 65535 are treated like a port that isn't
    // set.
    const struct {
        std::optional<std::string> port;
        const char* address;
    } cases[] = {
        {"50000", "http://127.0.0.1:50000/mcp"},      {"abc", "http://127.0.0.1:47631/mcp"},
        {"0", "http://127.0.0.1:47631/mcp"},          {"70000", "http://127.0.0.1:47631/mcp"},
        {std::nullopt, "http://127.0.0.1:47631/mcp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port.value_or("unset"));
        const test::ScopedEnv port{"TAVROLIN_PORT", c.port};
        AgentStepRun run;
        run.f.app->agent_window.service_running = false;  // known: no probe goes out
        run.f.app->agent_window.service_checked_at = 1.0;
        run.step(1.0);
        EXPECT_EQ(run.shown.texts.service_address, c.address);
        EXPECT_EQ(run.shown.texts.http_command,
                  std::string("claude mcp add --transport http tavrolin ") + c.address);
        EXPECT_FALSE(run.shown.texts.command.empty());
        EXPECT_TRUE(run.shown.texts.local_command.ends_with(" --mcp"));
    }
}

TEST(AgentWindowStep, AnyAnswerButTheServicesReadsAsStopped) {
    const struct {
        const char* what;
        std::optional<std::string> health;  // none: nothing listens
        bool running;
    } cases[] = {
        {"the service", R"({"app":"Tavrolin","pid":12})", true},
        {"another program's JSON", R"({"app":"Other"})", false},
        {"garbage", "<html>hello</html>", false},
        {"nothing listening", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::FixtureServer server;
        server.route("/health", agent_health_answer(c.health.value_or("")));
        // The server runs in every case, but in the last one the variable names a free port
        // instead, so the probe finds nobody there.
        const test::ScopedEnv port{
            "TAVROLIN_PORT",
            std::to_string(c.health ? agent_fixture_port(server) : test::free_loopback_port())};
        AgentStepRun run;
        run.step(1.0);
        // Tests for no value: an optional that holds false would fail here.
        EXPECT_FALSE(run.f.app->agent_window.service_running)
            << "the frame doesn't wait for the answer";
        EXPECT_FALSE(run.shown.running);
        run.step_until_answered(1.1);
        // An empty optional equals neither true nor false, so this also shows that the state
        // became known.
        EXPECT_EQ(run.f.app->agent_window.service_running, c.running);
        EXPECT_EQ(run.shown.running, c.running);
        EXPECT_FALSE(run.f.app->status) << "reading the state shows no message";
    }
}

TEST(AgentWindowStep, ASilentProgramOnThePortNeverHoldsTheFrame) {
    test::FixtureServer silent;
    silent.route("/health", agent_health_answer(R"({"app":"Tavrolin"})", 30s));
    const test::ScopedEnv port{"TAVROLIN_PORT", std::to_string(agent_fixture_port(silent))};
    AgentStepRun run;
    const auto started = std::chrono::steady_clock::now();
    run.step(1.0);
    // Waits up to 5 s for the request to arrive, so the frames below run while the probe is truly
    // out.
    for (int wait = 0; wait < 500 && agent_health_requests(silent) == 0; ++wait)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(agent_health_requests(silent), 1u);
    // The tenth step is at 1.0 + 4.0 = 5.0, while the next reading would be due at about 4.0.
    for (int frame = 1; frame <= 10; ++frame)
        run.step(1.0 + 0.4 * frame);  // past the interval: still one probe at a time
    // Less than the probe's 2 s limit for reading, so no frame can have waited for the probe to
    // end.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
    EXPECT_EQ(run.drawn, 11);
    EXPECT_EQ(agent_health_requests(silent), 1u);
    EXPECT_FALSE(run.f.app->agent_window.service_running);

    run.step_until_answered(5.1);  // the probe gives up reading after 2 s
    // The optional now holds false, where the check before it found no value: a probe that gives
    // up counts as stopped.
    EXPECT_EQ(run.f.app->agent_window.service_running, false);
}

TEST(AgentWindowStep, TheStateIsReadAtOpeningThenEveryThreeSecondsAndNeverWhileClosed) {
    test::FixtureServer server;
    server.route("/health", agent_health_answer(R"({"app":"Tavrolin"})"));
    const test::ScopedEnv port{"TAVROLIN_PORT", std::to_string(agent_fixture_port(server))};
    AgentStepRun run;
    run.step(0.0);
    run.step_until_answered(0.0);
    EXPECT_EQ(agent_health_requests(server), 1u) << "opening reads the state at once";
    EXPECT_EQ(run.f.app->agent_window.service_running, true);
    // Without input a frame has to be asked for, or the next reading would be late. value_or(0.0)
    // makes a missing request fail.
    EXPECT_GT(run.f.ctx.repaint_at.value_or(0.0), 3.0) << "a frame comes when it is due";
    // Ten seconds of input time, a frame every 0.1 s, each answer taken in before the next frame.
    for (int frame = 1; frame <= 100; ++frame) {
        // Each probe is finished before the input time moves on, so real delays can't shift the
        // count.
        run.step(0.1 * frame);
        run.step_until_answered(0.1 * frame);
    }
    EXPECT_EQ(agent_health_requests(server), 4u);  // at 0, 3, 6 and 9 s

    run.f.app->agent_window.open = false;
    const int drawn = run.drawn;
    for (int frame = 101; frame <= 200; ++frame)
        run.step(0.1 * frame);
    // Gives a request sent by mistake the time to reach the server and be counted.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(agent_health_requests(server), 4u) << "a closed window reads nothing";
    EXPECT_EQ(run.drawn, drawn);

    // Reopened with a stale state: read again at once, the last answer shown meanwhile.
    run.f.app->agent_window.open = true;
    // About 11 s after the last reading at 9, so this frame sends a probe but still shows the old
    // answer.
    run.step(20.1);
    EXPECT_TRUE(run.shown.running);
    run.step_until_answered(20.2);
    EXPECT_EQ(agent_health_requests(server), 5u);
}

TEST(AgentWindowStep, AnAnswerThatASwitchJobOvertookIsDropped) {
    test::FixtureServer server;
    server.route("/health", agent_health_answer(R"({"app":"Tavrolin"})", 300ms));
    const test::ScopedEnv port{"TAVROLIN_PORT", std::to_string(agent_fixture_port(server))};
    AgentStepRun run;
    run.step(1.0);
    ASSERT_TRUE(run.f.app->agent_window.service_probe);
    // A stop job is listed while the probe is out, and ends (its outcome makes the state unknown)
    // before the answer comes.
    run.f.app->tasks.push_back(Task{"Stopping the service…", std::string(service_job_key)});
    // This is the one frame that sees the job listed while the probe is out. The job is gone again
    // before the next, so the step has to remember from here that the coming answer is out of
    // date.
    run.step(1.1);
    EXPECT_TRUE(run.shown.busy);
    run.f.app->tasks.clear();
    run.f.app->agent_window.service_running.reset();
    // Twice the server's delay of 300 ms, so the old answer is ready when the next step looks.
    std::this_thread::sleep_for(600ms);
    // This step drops the old answer and sends a new probe although only 0.2 s have passed since
    // the first: an unknown state doesn't wait for the interval.
    run.step(1.2);
    EXPECT_FALSE(run.f.app->agent_window.service_running)
        << "the answer from before the switch is dropped";
    EXPECT_TRUE(run.f.app->agent_window.service_probe) << "and the state is read again";
    run.step_until_answered(1.3);
    EXPECT_EQ(run.f.app->agent_window.service_running, true);
    EXPECT_EQ(agent_health_requests(server), 2u);
}

TEST(AgentWindowStep, CopyPutsTheTextOnTheClipboardAndSaysCopiedEveryTime) {
    AgentStepRun run;
    run.f.app->agent_window.service_running = false;
    // The state is known and just checked, and the last step at 2.5 is less than 3 s later, so no
    // probe goes out in this test.
    run.f.app->agent_window.service_checked_at = 1.0;
    run.copy = "claude mcp add tavrolin -- '/opt/tavrolin' --mcp";
    run.step(1.0);
    EXPECT_EQ(run.f.ctx.copied_text, run.copy);
    EXPECT_EQ(run.f.app->status, "Copied");
    EXPECT_EQ(run.f.app->status_time, 1.0);
    // The message and the copied text are changed so that a second copy of the same text has to
    // set them again.
    run.f.app->status = "Something else";
    run.f.ctx.copied_text.reset();
    run.step(2.0);
    EXPECT_EQ(run.f.ctx.copied_text, run.copy);
    EXPECT_EQ(run.f.app->status, "Copied");
    EXPECT_EQ(run.f.app->status_time, 2.0);

    run.copy.reset();
    run.f.ctx.copied_text.reset();
    run.close = true;
    run.step(2.5);
    EXPECT_FALSE(run.f.ctx.copied_text);
    EXPECT_FALSE(run.f.app->agent_window.open);
}

TEST(AgentWindowStep, ASwitchWhileAServiceJobIsListedDoesNothing) {
    AgentStepRun run;
    run.f.app->agent_window.service_running = true;
    run.f.app->agent_window.service_checked_at = 1.0;
    const Task stopping{"Stopping the service…", std::string(service_job_key)};
    run.f.app->tasks = {stopping};
    run.service = ServiceSwitch::start;
    run.step(1.0);
    EXPECT_TRUE(run.shown.busy);
    ASSERT_EQ(run.f.app->tasks.size(), 1u);
    EXPECT_EQ(run.f.app->tasks[0].label, stopping.label);
    // Called without the window, to show that run_service_job itself refuses a second job while
    // one is listed.
    run_service_job(*run.f.app, run.f.ctx, "Starting the service…", ServiceSwitch::start);
    EXPECT_EQ(run.f.app->tasks.size(), 1u);
}

TEST(AgentWindowStep, TurningOffWhatIsntRunningRemovesTheLoginEntryAndSaysStopped) {
    const test::TempDir temp;
    // Keeps the login entry under the temporary directory, out of the user's own settings.
    const test::ScopedEnv config{"XDG_CONFIG_HOME", (temp.path() / "config").string()};
    const test::ScopedEnv port{"TAVROLIN_PORT", std::to_string(test::free_loopback_port())};
    // Without an entry made first, its absence at the end would prove nothing.
    ASSERT_TRUE(login_task(LoginTaskUse::create));
    AgentStepRun run;
    // The window believes that the service runs though nothing listens on the port, so the switch
    // must succeed with no service to stop.
    run.f.app->agent_window.service_running = true;
    run.f.app->agent_window.service_checked_at = 1.0;
    run.service = ServiceSwitch::stop;
    run.step(1.0);
    ASSERT_EQ(run.f.app->tasks.size(), 1u);
    EXPECT_EQ(run.f.app->tasks[0].label, "Stopping the service…");
    EXPECT_EQ(run.f.app->tasks[0].key, "service");
    ASSERT_TRUE(test::drain_until_idle(*run.f.app, run.f.ctx));
    EXPECT_EQ(run.f.app->status, "The Tavrolin service is stopped and won't start at login.");
    EXPECT_FALSE(run.f.app->agent_window.service_running) << "read again by the next frame";
    EXPECT_FALSE(fs::exists(autostart_entry_path()));
}

}  // namespace
}  // namespace tav
