/*
 * Checks the window that tells agents how to connect, from its bare contents up to the running
 * editor. The body tests hand agent_window_body a made-up AgentFrame and read back its two
 * requests, `copy` and `service`, which drawing fills in when a button is pressed. AgentWindowRun
 * adds the real window around the body, and AgentStepInUi adds the probing and the jobs, with a
 * real service installed inside AgentServiceMachine's own folders. The last test runs the whole
 * editor against a live service and reads the system clipboard. The environment variables have to
 * be set before the app looks for the service and must last until it has stopped.
 */
#include "panels/agent_window.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/job_workers.h"
#include "app/starter_project.h"
#include "app/task_drain.h"
#include "app/update.h"
#include "jobs/render_jobs.h"
#include "mcp/protocol/service_probe.h"
#include "mcp/service/login_task.h"
#include "model/service_port.h"
#include "panels/editor_drawing.h"
#include "panels/panel_window.h"
#include "panels/ui_look.h"
#include "platform/child_process.h"
#include "platform/process.h"
#include "tests/mcp/service/service_child.h"
#include "tests/panels/floating_window_run.h"
#include "tests/panels/headless_ui.h"
#include "tests/panels/window_fixture.h"
#include "tests/platform/build_tree.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/free_port.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// ImGui finds a window by its name, so this title is also the handle by which the tests find the
// window and press its buttons.
constexpr const char* agent_title = "Connect an AI agent";

// The window's wording is written out in full here and below, so a change to it has to be made in
// both places.
const std::string agent_intro =
    "Tavrolin is an MCP server. Any local agent that speaks MCP (Claude Code, Claude Desktop, "
    "Cursor, and others) can build animations and presentations with it: add text, drawings, "
    "slides and HTML cards, pick animations and fonts, make voice-overs and music, look at frames "
    "and export the video.";
const std::string agent_always_on_note =
    "Keep Tavrolin running in the background so agents can use it even when this window is "
    "closed. It starts when you log in, serves any number of agents at once, keeps the card "
    "engine warm, and lets long videos finish on their own.";
const std::string agent_terminal_line =
    "From a terminal: tavrolin tools, tavrolin card chart talk.tavrodoc data=@numbers.txt, "
    "tavrolin jobs.";
const std::string agent_unsaved_tip =
    "Tip: save your animation first, then ask the agent to open that file; this window follows "
    "its changes live.";
const std::string agent_example_request =
    "Try asking: \"Make a 5-slide presentation about our product with handwritten fonts, "
    "voice-over and upbeat music, then export it to MP4.\"";

// A frame as the window gets it before drawing, with both requests empty. The backslash in the
// path is there for the escaping: the settings have to double it, while the quoted shell command
// keeps it as it is.
AgentFrame agent_frame_of(bool busy, bool running) {
    return AgentFrame{.texts = agent_texts(R"(/opt/Tavrolin\bin/tavrolin)", 47631),
                      .running = running,
                      .busy = busy,
                      .copy = std::nullopt,
                      .service = std::nullopt};
}

// The running row with "Turn off" needs a running service and no job, and "Keep running for
// agents" needs a stopped one and no job. The copy button for the always-on command follows the
// running state alone, so it stays during a switch.
TEST(AgentWindowBody, ShowsTheTextsTheCommandsAndTheSwitchForTheServicesState) {
    const std::string running_row = "● Running";
    const std::string turn_off = "Turn off";
    const std::string keep_running = "Keep running for agents";
    const std::string always_on_copy = "📋 Copy the always-on command";
    const struct {
        const char* what;
        bool busy;
        bool running;
        std::optional<fs::path> path;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    } cases[] = {
        {"stopped, unsaved",
         false,
         false,
         std::nullopt,
         {keep_running, agent_unsaved_tip},
         {running_row, turn_off, always_on_copy, "--transport http", "Tip: ask the agent"}},
        {"running, saved",
         false,
         true,
         "/home/maya/Videos/launch day.tavrodoc",
         {running_row, turn_off, always_on_copy,
          "claude mcp add --transport http tavrolin http://127.0.0.1:47631/mcp",
          "Tip: ask the agent to open /home/maya/Videos/launch day.tavrodoc. This window follows "
          "its changes live."},
         {keep_running, agent_unsaved_tip}},
        {"switching while running",
         true,
         true,
         std::nullopt,
         {always_on_copy},
         {running_row, turn_off, keep_running}},
        {"switching while stopped",
         true,
         false,
         std::nullopt,
         {},
         {running_row, turn_off, keep_running, always_on_copy}},
    };
    test::HeadlessUi ui({560, 900});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AgentFrame frame = agent_frame_of(c.busy, c.running);
        const std::string texts =
            ui.logged_texts([&] { agent_window_body(ui.ctx, c.path, frame); });
        // These show whatever the state is. The path /opt/Tavrolin\bin/tavrolin appears with two
        // backslashes in the JSON line and with one between the single quotes of the command.
        for (const std::string& text :
             {agent_intro, std::string("Add this to your agent's MCP settings:"),
              std::string(R"("command": "/opt/Tavrolin\\bin/tavrolin",)"),
              std::string("📋 Copy settings"), std::string("Or, for Claude Code, run:"),
              std::string(R"(claude mcp add tavrolin -- '/opt/Tavrolin\bin/tavrolin' --mcp)"),
              std::string("📋 Copy command"), std::string("Always on"), agent_always_on_note,
              agent_terminal_line, agent_example_request})
            EXPECT_TRUE(test::logged_has(texts, text)) << text << " in " << texts;
        for (const std::string& text : c.shown)
            EXPECT_TRUE(test::logged_has(texts, text)) << text << " in " << texts;
        for (const std::string& text : c.absent)
            EXPECT_FALSE(test::logged_has(texts, text)) << text << " in " << texts;
        // Checks the order from top to bottom. "Tip: " begins both forms of the tip, so this holds
        // with and without a saved path.
        EXPECT_LT(texts.find("Always on"), texts.find(agent_terminal_line));
        EXPECT_LT(texts.find(agent_terminal_line), texts.find("Tip: "));
        EXPECT_LT(texts.find("Tip: "), texts.find(agent_example_request));
        EXPECT_EQ(ui.ctx.repaint_at.has_value(), c.busy) << "only the spinner turns";
        // Drawing with no button pressed must ask for nothing.
        EXPECT_FALSE(frame.copy || frame.service);
    }
}

TEST(AgentWindowBody, EachCopyButtonAsksForExactlyTheTextItsBoxShows) {
    // Pairs each button with the member of AgentTexts it should copy, so that two buttons with
    // swapped texts would be noticed.
    const struct {
        const char* label;
        std::string AgentTexts::*text;
    } cases[] = {
        {"📋 Copy settings", &AgentTexts::snippet},
        {"📋 Copy command", &AgentTexts::local_command},
        {"📋 Copy the always-on command", &AgentTexts::http_command},
    };
    test::HeadlessUi ui({560, 900});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The service is running, because the third button is not drawn otherwise.
        AgentFrame frame = agent_frame_of(false, true);
        // A copy from before any drawing, so the comparison is with what went in.
        const AgentTexts texts = frame.texts;
        const auto body = [&] { agent_window_body(ui.ctx, std::nullopt, frame); };
        // The button has to be drawn once before it can be pressed; the second frame then takes
        // the press and fills in `copy`.
        ui.frame(body);
        test::HeadlessUi::activate(c.label);
        ui.frame(body);
        EXPECT_EQ(frame.copy, texts.*c.text);
        EXPECT_FALSE(frame.service);
    }
}

TEST(AgentWindowBody, TheSwitchStartsOrStopsAndIsASpinnerWhileAJobRuns) {
    // The first two rows press the button that fits the state. The others press a label that isn't
    // drawn, either because the service is in the other state or because a job runs, and must get
    // no request.
    const struct {
        bool busy;
        bool running;
        const char* label;
        std::optional<ServiceSwitch> asked;
    } cases[] = {
        {false, false, "Keep running for agents", ServiceSwitch::start},
        {false, true, "Turn off", ServiceSwitch::stop},
        {false, true, "Keep running for agents", std::nullopt},
        {false, false, "Turn off", std::nullopt},
        {true, true, "Turn off", std::nullopt},
        {true, false, "Keep running for agents", std::nullopt},
    };
    test::HeadlessUi ui({560, 900});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.label << (c.busy ? ", busy" : "") << (c.running ? ", running" : ""));
        AgentFrame frame = agent_frame_of(c.busy, c.running);
        const auto body = [&] { agent_window_body(ui.ctx, std::nullopt, frame); };
        ui.frame(body);
        test::HeadlessUi::activate(c.label);
        ui.frame(body);
        EXPECT_EQ(frame.service, c.asked);
        EXPECT_FALSE(frame.copy);
    }
}

// Each box is clicked and typed into. It has to take the focus, which lets its text be selected,
// and yet leave the strings in the frame as they were.
TEST(AgentWindowBody, TheBoxesCanBeSelectedButNotChanged) {
    test::HeadlessUi ui({560, 900});
    AgentFrame frame = agent_frame_of(false, true);
    const AgentTexts texts = frame.texts;
    const auto body = [&] { agent_window_body(ui.ctx, std::nullopt, frame); };
    // Down the window's left edge, where each box starts.
    const std::vector<test::MetItem> column = ui.items_along({12, 0}, {12, 900}, body);
    // "panel" is the window in which HeadlessUi draws a body that opens none of its own.
    ImGuiWindow* panel = ImGui::FindWindowByName("panel");
    ASSERT_NE(panel, nullptr);
    for (const char* box : {"##settings", "##command", "##always-on"}) {
        SCOPED_TRACE(box);
        // The part after ## is not shown but does count for the id, which is how boxes without a
        // visible label are told apart.
        const ImGuiID id = panel->GetIDNoKeepAlive(box);
        const auto met = std::ranges::find(column, id, &test::MetItem::id);
        ASSERT_NE(met, column.end());
        ui.click(met->middle(), body);
        EXPECT_EQ(ImGui::GetActiveID(), id) << "the box takes the keyboard";
        // A letter and a space, both of which an editable field would insert.
        for (const char32_t c : std::u32string_view(U"x "))
            add_typed_character(ImGui::GetIO(), c);
        // Two frames give the queued characters time to reach the box.
        ui.frame(body);
        ui.frame(body);
        // All three texts are compared after each box, so a box that wrote into another one's text
        // would fail as well.
        EXPECT_EQ(frame.texts.snippet, texts.snippet);
        EXPECT_EQ(frame.texts.local_command, texts.local_command);
        EXPECT_EQ(frame.texts.http_command, texts.http_command);
        // Gives up the keyboard, so the next box has to win it by its own click.
        ImGui::ClearActiveID();
    }
}

// The window alone in a headless editor-sized display.
struct AgentWindowRun {
    // Turns off the covering window, so the agent window stands by itself, and starts with the
    // service stopped and no job running.
    AgentWindowRun() : ui({1360, 820}) {
        ui.covering_window = false;
        apply_editor_look(ImGui::GetStyle());
        app.agent_window.frame = agent_frame_of(false, false);
    }
    // Draws the window from the frame the test has set up, with no probe to overwrite it. The
    // requests are cleared first, so what they hold afterwards comes from this draw.
    void draw() {
        app.agent_window.frame.copy.reset();
        app.agent_window.frame.service.reset();
        test::window_drawing(agent_title)(app, ui.ctx, open);
    }
    // Needs at least one frame drawn before it, since ImGui knows a window only once it has been
    // begun. The reference is to the live window, so its size and position follow later frames.
    ImGuiWindow& window() {
        ImGuiWindow* found = ImGui::FindWindowByName(agent_title);
        EXPECT_NE(found, nullptr);
        return *found;
    }

    // The ImGui context belongs to `ui`, which is built before `app` and destroyed after it.
    test::HeadlessUi ui;
    EditorApp app;
    bool open = true;
};

// The service's command and its button come in: the window grows to show them.
TEST(AgentWindow, GrowsToShowTheServicesRow) {
    AgentWindowRun run;
    // The window fits its height to contents measured in earlier frames, so it gets a few to
    // settle.
    for (int frame = 0; frame < 3; ++frame)
        run.ui.frame([&] { run.draw(); });
    const ImGuiWindow& window = run.window();
    EXPECT_EQ(window.ScrollMax.y, 0.0f);
    // Copied out, because `window` shows the new size as soon as the window grows.
    const float stopped_height = window.Size.y;

    run.app.agent_window.frame.running = true;
    for (int frame = 0; frame < 3; ++frame)
        run.ui.frame([&] { run.draw(); });
    // The new row and box must add more than 40, and the check after it makes sure the window grew
    // and did not start to scroll.
    EXPECT_GT(window.Size.y, stopped_height + 40.0f);
    EXPECT_EQ(window.ScrollMax.y, 0.0f);
    EXPECT_FLOAT_EQ(window.Size.x, 560.0f);
    // The window stays centred while it grows: half of the display's 820 is 410. A height of 600
    // would put its top at 110, and 110 + 300 = 410.
    EXPECT_NEAR(window.Pos.y + window.Size.y / 2.0f, 410.0f, 0.5f);
}

// The settings box is as high as the snippet: its last "}" shows without scrolling.
TEST(AgentWindow, TheSettingsBoxShowsEveryLine) {
    AgentWindowRun run;
    for (int frame = 0; frame < 3; ++frame)
        run.ui.frame([&] { run.draw(); });
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    // A multi-line box is a child window, whose name ImGui builds from its parent's name, the
    // label and an id. The label is therefore looked for inside the name.
    const auto box = std::ranges::find_if(g.Windows, [](const ImGuiWindow* window) {
        return std::string_view(window->Name).find("##settings") != std::string_view::npos;
    });
    ASSERT_NE(box, g.Windows.end());
    // No room to scroll means that the contents fit.
    EXPECT_EQ((*box)->ScrollMax.y, 0.0f);
}

// A machine of the test's own for the always-on service: its home, data and config folders, a
// port nothing else uses, and this build's program as the one the editor starts. Whatever
// service answers on the port at the end is stopped: POST /shutdown, then SIGKILL.
class AgentServiceMachine {
  public:
    // The members are built before this body runs, so HOME already names the folder made here.
    AgentServiceMachine() { fs::create_directories(temp_.path() / "home"); }
    // Runs before the members go, so the environment and the folders are still in place while the
    // service shuts down. It tries up to three times, in case something answers on the port again
    // after the first stop, and ends early once nothing there reports a pid.
    ~AgentServiceMachine() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const auto health = probe_service(port_);
            if (!health || !health->contains("pid")) break;
            const auto pid = health->at("pid").get<pid_t>();
            // The reply is not used; whether the process is still alive tells if the request
            // worked.
            [[maybe_unused]] const auto ignored =
                local_http_request(port_, "POST", "/shutdown", 3s);
            // Waits up to 200 times 10 ms, about 2 seconds, before the service is killed.
            for (int wait = 0; wait < 200 && process_alive(pid); ++wait)
                std::this_thread::sleep_for(10ms);
            if (process_alive(pid)) kill(pid, SIGKILL);
        }
    }
    // The destructor stops whatever service is on the port, so a copy going away would stop the
    // service under the original.
    AgentServiceMachine(const AgentServiceMachine&) = delete;
    AgentServiceMachine& operator=(const AgentServiceMachine&) = delete;

    uint16_t port() const { return port_; }

  private:
    // The order of the members matters: the variables below take their values from the folder and
    // the port, so these come first. They are also destroyed last, which puts the environment back
    // before the folder is removed.
    test::TempDir temp_;
    uint16_t port_ = test::free_loopback_port();
    test::ScopedEnv port_env_{"TAVROLIN_PORT", std::to_string(port_)};
    // APPIMAGE is where an AppImage's runtime puts the path of the image. Here it names the built
    // program, and the autostart entry is later checked for that path.
    test::ScopedEnv program_{"APPIMAGE", std::string(TAV_PROGRAM)};
    test::ScopedEnv home_{"HOME", (temp_.path() / "home").string()};
    test::ScopedEnv data_{"XDG_DATA_HOME", (temp_.path() / "data").string()};
    test::ScopedEnv config_{"XDG_CONFIG_HOME", (temp_.path() / "config").string()};
};

// The window's step drawing the real window in a headless display, taking in job outcomes
// after each frame as the next frame's update would.
struct AgentStepInUi {
    // Unlike AgentWindowRun this leaves the frame alone: the window starts open, and its step
    // finds out the service's state by itself.
    AgentStepInUi() : ui({1360, 820}) {
        ui.covering_window = false;
        apply_editor_look(ImGui::GetStyle());
        app.agent_window.open = true;
    }
    // One frame: moves the input clock on by 0.05 s, draws, then takes in finished jobs. An
    // outcome therefore shows in the texts of the next call and not of this one.
    std::string texts() {
        ui.ctx.input_time += 0.05;
        const std::string logged = ui.logged_texts(
            [&] { agent_window_step(app, ui.ctx, test::window_drawing(agent_title)); });
        drain_task_outcomes(app, ui.ctx);
        return logged;
    }
    // The first frame makes sure the button is there to be pressed, and the second acts on it. A
    // job it starts may already be over when this returns.
    void click(const char* label) {
        texts();
        test::HeadlessUi::activate(label, agent_title);
        texts();
    }
    // Frames until `done` holds for the app and the frame's texts (up to 30 s); the last
    // frame's texts.
    template <typename Done>
    std::string texts_once(Done done) {
        // 600 rounds with a sleep of 50 ms make the 30 seconds. When the time runs out the last
        // texts come back all the same, so callers have to check them again.
        std::string logged;
        for (int wait = 0; wait < 600; ++wait) {
            logged = texts();
            if (done(app, logged)) break;
            std::this_thread::sleep_for(50ms);
        }
        return logged;
    }

    test::HeadlessUi ui;
    EditorApp app;
};

TEST(AgentServiceSwitch, KeepRunningInstallsTheRealServiceAndTurnOffRemovesIt) {
    // Declared before `run`, so the variables are set before the app first probes, and the service
    // is stopped only after the app is gone.
    const AgentServiceMachine machine;
    AgentStepInUi run;
    // Settled means that the state is known, no probe is under way and no job is left. Without the
    // last two conditions, a state from before the switch could pass for the new one.
    const auto answered = [](const EditorApp& app, const std::string&) {
        return app.agent_window.service_running.has_value() && !app.agent_window.service_probe &&
               app.tasks.empty();
    };
    std::string texts = run.texts_once(answered);
    ASSERT_TRUE(test::logged_has(texts, "Keep running for agents")) << texts;
    // An optional without a value is not equal to false, so this also demands that the probe has
    // answered.
    EXPECT_EQ(run.app.agent_window.service_running, false);

    run.click("Keep running for agents");
    ASSERT_EQ(run.app.tasks.size(), 1u);
    EXPECT_EQ(run.app.tasks[0].label, "Starting the service…");
    // An empty task list is not enough, because the job can end before the window shows the new
    // state.
    texts = run.texts_once([](const EditorApp& app, const std::string& shown) {
        return app.tasks.empty() && test::logged_has(shown, "● Running");
    });
    ASSERT_TRUE(test::logged_has(texts, "● Running")) << texts;
    EXPECT_TRUE(test::logged_has(texts, "Turn off")) << texts;
    EXPECT_EQ(run.app.status,
              "The Tavrolin service is running and starts when you log in. Agents connect to "
              "http://127.0.0.1:" +
                  std::to_string(machine.port()) + "/mcp");
    // Three separate signs that the service is really installed: the login task is registered, its
    // entry names this build's program, and something answers on the port.
    EXPECT_TRUE(login_task(LoginTaskUse::query));
    EXPECT_NE(test::read_file(autostart_entry_path()).find(std::string(TAV_PROGRAM)),
              std::string::npos);
    EXPECT_TRUE(probe_service(machine.port()));

    run.click("Turn off");
    // Stopping can be over within the frames that click() draws, so an empty list is accepted too.
    EXPECT_TRUE(run.app.tasks.empty() || run.app.tasks[0].label == "Stopping the service…");
    texts = run.texts_once(answered);
    ASSERT_TRUE(test::logged_has(texts, "Keep running for agents")) << texts;
    EXPECT_EQ(run.app.status, "The Tavrolin service is stopped and won't start at login.");
    // The same signs turned round: no entry is left to start the service at login, and nothing
    // answers on the port.
    EXPECT_FALSE(fs::exists(autostart_entry_path()));
    EXPECT_FALSE(probe_service(machine.port()));
}

// Reads the X clipboard with xclip beside the window, whose frames answer xclip's request.
class AgentClipboardRead {
  public:
    // When xclip can't be started the test is marked as failed and xclip_ stays empty, so
    // finished() goes on giving none.
    void start() {
        auto started = ChildProcess::start({.args = {"xclip", "-o", "-selection", "clipboard"}});
        ASSERT_TRUE(started) << started.error();
        xclip_.emplace(std::move(*started));
    }
    // The clipboard's text once xclip has ended; none while it runs.
    std::optional<std::string> finished() {
        if (!xclip_) return std::nullopt;
        // A deadline of now only asks whether xclip has ended. Waiting here would hold up the
        // window's frames, and xclip can't end until those frames have answered it.
        const auto ended = xclip_->wait_until({.at = ChildClock::now()});
        // A failed wait and a process still running both count as no text yet.
        if (!ended || !*ended) return std::nullopt;
        std::string text = xclip_->take_output().output;
        // Empties the slot, so a later call can't report the same text twice.
        xclip_.reset();
        return text;
    }

  private:
    std::optional<ChildProcess> xclip_;
};

// The rows of `picture` down the column `x`, from `top`, whose colour is `colour`, each run as a
// rectangle from `left` to `right`, a pixel larger all round.
std::vector<gfx::Rect> agent_box_rows(const WindowPicture& picture, uint32_t x, uint32_t top,
                                      const uint8_t* colour, float left, float right) {
    std::vector<gfx::Rect> runs;
    bool in_run = false;
    uint32_t start = 0;
    // Goes one row past the picture. That row counts as different, which closes a run that reaches
    // the bottom edge.
    for (uint32_t y = top; y <= picture.height; ++y) {
        // Compares red, green and blue and leaves alpha out. A pixel has 4 bytes, so in a picture
        // 1360 wide, row 2 and column 3 start at (2 * 1360 + 3) * 4 = 10892.
        const bool same =
            y < picture.height &&
            std::equal(colour, colour + 3,
                       picture.rgba.begin() +
                           static_cast<std::ptrdiff_t>((std::size_t{y} * picture.width + x) * 4));
        if (same && !in_run) start = y;
        if (!same && in_run) {
            // Here y is the first row after the run. Rows 100 to 119 give y = 120 and a rectangle
            // from 96 to 124: four beyond the run above and below, one at each side.
            runs.push_back({{left - 1.0f, static_cast<float>(start) - 4.0f},
                            {right + 1.0f, static_cast<float>(y) + 4.0f}});
        }
        in_run = same;
    }
    return runs;
}

// The editor with the window open on a project with a path while a real service runs: its
// picture, then each copy button's text read back from the system clipboard.
TEST(AgentWindow, WithTheServiceRunningThroughTheEditor) {
    // The copying starts after this frame, so the picture shows the window before a button was
    // pressed.
    constexpr int capture_frame = 16;
    constexpr int last_frame = 900;
    const test::TempDir temp;
    const test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    const test::ScopedEnv config{"XDG_CONFIG_HOME", (temp.path() / "config").string()};
    test::ServiceChild service(temp.path());
    ASSERT_NE(service.port(), 0);
    // The port is known once the service is up, so the variable comes after it, but still before
    // the app makes its first probe.
    const test::ScopedEnv port{"TAVROLIN_PORT", std::to_string(service.port())};
    // Built from the same program path and port that the editor uses, so the copied texts can be
    // compared in full.
    const AgentTexts expected = agent_texts(relaunch_executable(), service.port());

    EditorApp app;
    app.project = starter_project();
    app.committed = app.project;
    app.path = "/home/maya/Videos/Product launch.tavrodoc";
    app.agent_window.open = true;
    EditingPanelsState panels;
    const FrameDrawing drawing = editor_drawing(panels);

    // The command is copied twice in a row, to see that pressing the same button again works as it
    // did the first time.
    const struct {
        const char* label;
        const std::string* text;
    } copies[] = {
        {"📋 Copy settings", &expected.snippet},
        {"📋 Copy command", &expected.local_command},
        {"📋 Copy command", &expected.local_command},
        {"📋 Copy the always-on command", &expected.http_command},
    };
    std::vector<std::string> read_back;
    std::vector<std::optional<std::string>> statuses;
    std::size_t next_copy = 0;
    // The frame in which the current button was pressed, or -1 while no copy is under way.
    int clicked_at = -1;
    AgentClipboardRead clipboard;
    gfx::Rect snippet_box;
    test::WindowScript script;
    script.captures = {capture_frame};
    script.last_frame = last_frame;
    int frame = 0;
    const test::WindowRun run = test::run_scripted_window(
        [&](GuiCtx& ctx) {
            const int number = frame++;
            // The first answer of the probe comes in before the window takes its height.
            if (number == 1) std::this_thread::sleep_for(200ms);
            // Works through the buttons one at a time, spread over frames. A press in frame 17 has
            // its status noted and xclip started in frame 20, and from frame 21 on each frame asks
            // whether the text has come. Then the next button has its turn.
            if (number > capture_frame && next_copy < std::size(copies)) {
                if (clicked_at < 0) {
                    // Puts other words in the status, so that "Copied" from the button before
                    // can't be taken for this one's.
                    app.status = "before the copy";
                    test::HeadlessUi::activate(copies[next_copy].label, agent_title);
                    clicked_at = number;
                } else if (number == clicked_at + 3) {
                    statuses.push_back(app.status);
                    clipboard.start();
                } else if (number > clicked_at + 3) {
                    if (std::optional<std::string> text = clipboard.finished()) {
                        read_back.push_back(std::move(*text));
                        ++next_copy;
                        clicked_at = -1;
                    }
                }
            }
            // Comes after the press above, so the press is waiting when the window is drawn.
            update(app, ctx, drawing);
            if (number == capture_frame) {
                // Looked up right after the captured frame is drawn, so the rectangle matches the
                // picture. If the box isn't found, snippet_box stays zero and the check on its
                // lower edge stops the test.
                const ImGuiWindow* box = find_child_window(agent_title, "##settings");
                if (box != nullptr)
                    snippet_box = {{box->Pos.x, box->Pos.y},
                                   {box->Pos.x + box->Size.x, box->Pos.y + box->Size.y}};
            }
            // Ends the run as soon as the last text is in. If one never comes, the script's last
            // frame ends it, and the check on the number of frames fails.
            if (next_copy == std::size(copies)) ctx.close = true;
        },
        script, [&app] { app.textures = {}; });
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_LT(run.frames, last_frame) << "every copy was read back";
    EXPECT_TRUE(app.agent_window.open);
    EXPECT_EQ(app.agent_window.service_running, true);
    // Has to hold before the loop indexes read_back. `statuses` is long enough as well, since a
    // status is noted before its text can be read.
    ASSERT_EQ(read_back.size(), std::size(copies));
    for (std::size_t k = 0; k < std::size(copies); ++k) {
        EXPECT_EQ(read_back[k], *copies[k].text) << copies[k].label;
        EXPECT_EQ(statuses[k], "Copied") << copies[k].label;
    }

    // The executable's path differs from machine to machine, and the port from run to run: the
    // snippet box and the two one-row boxes under it are not compared.
    const WindowPicture& picture = run.pictures.at(capture_frame);
    ASSERT_GT(snippet_box.max.y, 0.0f);
    // Looks down a column 3 pixels inside the box's left edge, taking the box's colour from the
    // middle of its height. The two boxes below begin at the same edge and have the same fill, so
    // the column crosses them too.
    const auto x = static_cast<uint32_t>(snippet_box.min.x) + 3;
    const auto middle = static_cast<uint32_t>((snippet_box.min.y + snippet_box.max.y) / 2.0f);
    const uint8_t* box_fill = picture.rgba.data() + (std::size_t{middle} * picture.width + x) * 4;
    const std::vector<gfx::Rect> boxes =
        agent_box_rows(picture, x, static_cast<uint32_t>(snippet_box.min.y), box_fill,
                       snippet_box.min.x, snippet_box.max.x);
    // Another count would mean that a box is missing or its column was broken up, and the wrong
    // parts of the picture would be left out.
    ASSERT_EQ(boxes.size(), 3u) << "the snippet, the command and the always-on command";
    test::expect_window_matches_golden("agent-window", picture, boxes);
}

}  // namespace
}  // namespace tav
