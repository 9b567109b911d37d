/*
 * Runs the words of `tavrolin service` as child programs and compares their exit code, output and
 * error text exactly. A ServiceWorld gives each test its own home, folders and port, and its
 * service() runs one word there. health_pid, login_task and plain file reads then look from this
 * process at what the word changed. They find the port and folders through the environment, so the
 * world has to exist before they are called. Its destructor ends a service that still answers,
 * while those settings are still in force.
 */
#include "mcp/service/service_control.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mcp/protocol/service_probe.h"
#include "mcp/service/login_task.h"
#include "model/service_port.h"
#include "platform/process.h"
#include "platform/tcp_socket.h"
#include "tests/cli/program_run.h"
#include "tests/platform/build_tree.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/free_port.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/unprivileged_child.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ProgramRun;
using test::ScopedEnv;
using test::TempDir;

// The pid that /health reports; none when no service answers.
std::optional<pid_t> health_pid() {
    // A server that answers as the service but reports no pid also gives none, as the fixture in
    // AServiceThatWontStop does.
    const std::expected<nlohmann::json, std::string> health = probe_service(service_port());
    if (!health || !health->contains("pid")) return std::nullopt;
    return health->at("pid").get<pid_t>();
}

// Asks every 20 ms. The process is looked at before the clock, so one that is already gone gives
// true whatever the bound.
bool process_gone_within(pid_t pid, std::chrono::milliseconds bound) {
    const auto give_up = std::chrono::steady_clock::now() + bound;
    while (process_alive(pid)) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// A machine of the test's own for the `service` words: its home, data and config folders, and a
// port that nothing else uses. This process reads the same settings, so its probe and login_task
// see what the program does. Every service started here is stopped at the end: POST /shutdown,
// then SIGKILL to the pid /health reported.
class ServiceWorld {
  public:
    // `port` for a test that puts its own server there; else a free one.
    explicit ServiceWorld(std::optional<uint16_t> port = std::nullopt)
        : port_(port ? *port : test::free_loopback_port()) {
        // The home has to exist before a program can be started in it, as the launcher of the
        // login test is.
        fs::create_directories(home());
    }
    ~ServiceWorld() {
        // One round ends one service. The next asks /health again, in case another one answers on
        // the port by then, and three rounds keep a test from hanging here.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::optional<pid_t> pid = health_pid();
            if (!pid) break;
            // The reply doesn't matter, because the wait for the pid below shows whether the
            // service ended.
            [[maybe_unused]] const auto ignored =
                local_http_request(service_port(), "POST", "/shutdown", 3s);
            // Two seconds to end by itself, then the kill. The second wait returns at once for a
            // process that is gone, and otherwise lets the kill take effect before /health is
            // asked again.
            if (!process_gone_within(*pid, 2s)) kill(*pid, SIGKILL);
            process_gone_within(*pid, 2s);
        }
    }

    const fs::path& root() const { return tmp_.path(); }
    fs::path home() const { return root() / "home"; }
    // Has to agree with data_env_ below: the program's log sits under the data folder set there.
    // Tests take a missing file here as the sign that no service was started.
    fs::path service_log() const { return root() / "data/Tavrolin/logs/service.log"; }
    uint16_t port() const { return port_; }
    std::string address() const { return fmt::format("http://127.0.0.1:{}/mcp", port_); }

    // `tavrolin service WORDS...` on this machine.
    ProgramRun service(const std::vector<std::string>& words) const {
        std::vector<std::string> all = {"service"};
        all.insert(all.end(), words.begin(), words.end());
        // The child gets the port by name and root() as its folder, so it works on the same port
        // and folders that the ScopedEnv members set for this process.
        auto child = test::start_tavrolin(all, root(), {{"TAVROLIN_PORT", std::to_string(port_)}});
        EXPECT_TRUE(child) << child.error();
        // The failure is already recorded; the empty run lets the caller go on to its own
        // comparisons.
        if (!child) return {};
        return test::finish_tavrolin(*child, std::chrono::seconds(60));
    }

  private:
    // The order of these members matters. The settings below are built from tmp_ and port_, so
    // those two come first; at the end the settings are put back before the folder goes.
    TempDir tmp_;
    uint16_t port_;
    ScopedEnv port_env_{"TAVROLIN_PORT", std::to_string(port_)};
    ScopedEnv home_env_{"HOME", (tmp_.path() / "home").string()};
    ScopedEnv data_env_{"XDG_DATA_HOME", (tmp_.path() / "data").string()};
    ScopedEnv config_env_{"XDG_CONFIG_HOME", (tmp_.path() / "config").string()};
};

// Leaving `err` out is a check too: the program must then have written nothing to its error
// output.
void expect_service_output(const ProgramRun& run, int exit_code, const std::string& out,
                           const std::string& err = "") {
    EXPECT_EQ(run.exit_code, exit_code);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, err);
}

TEST(ServiceControl, WordsWithoutAService) {
    ServiceWorld world;
    // The same words are expected with no word at all and with "status", which shows that status
    // is what the bare command does.
    const std::string not_installed = "Not running. Run: tavrolin service install\n";
    expect_service_output(world.service({}), 0, not_installed);
    expect_service_output(world.service({"status"}), 0, not_installed);
    expect_service_output(world.service({"stop"}), 0, "The service isn't running.\n");
    // "Start" shows that case counts, and "status2" that a known beginning isn't enough. The empty
    // word is passed as an argument of its own, so unlike the bare command above it is refused.
    for (const std::string word : {"instal", "Start", "", "status2"}) {
        SCOPED_TRACE(word);
        expect_service_output(world.service({word}), 1, "",
                              "Unknown service command '" + word +
                                  "'. Use install, uninstall, start, stop, restart or status.\n");
    }

    // The entry is written from this process, with no service started: status then points to start
    // instead of install.
    ASSERT_TRUE(login_task(LoginTaskUse::create));
    expect_service_output(world.service({}), 0,
                          "Not running. It's set to start at login; run: tavrolin service start\n");
    // In a desktop entry, Hidden=true means the entry is to be treated as absent. The file still
    // exists, so this shows that status reads it and doesn't just look for it.
    test::write_file(autostart_entry_path(),
                     test::read_file(autostart_entry_path()) + "Hidden=true\n");
    expect_service_output(world.service({"status"}), 0, not_installed);

    for (const std::string word : {"uninstall", "disable", "remove"}) {
        SCOPED_TRACE(word);
        // Written anew for each word, since the word before removed it; the first time round it
        // also replaces the hidden entry.
        ASSERT_TRUE(login_task(LoginTaskUse::create));
        expect_service_output(world.service({word}), 0,
                              "The Tavrolin service is stopped and won't start at login.\n");
        EXPECT_FALSE(fs::exists(autostart_entry_path()));
    }

    // A task that can't be written starts nothing.
    fs::create_directories(autostart_entry_path());
    // A folder now stands at the entry's own path, so no file can be written there.
    expect_service_output(world.service({"install"}), 1, "",
                          "The system wouldn't add the start-at-login task.\n");
    EXPECT_FALSE(fs::exists(world.service_log()));
    EXPECT_FALSE(probe_service(service_port()));
}

TEST(ServiceControl, AnotherServerOnThePort) {
    ServiceWorld world;
    // A real web server that isn't Tavrolin: it answers HTTP on the port but has no /health of the
    // service to offer.
    auto server =
        ChildProcess::start({.args = {"python3", "-m", "http.server", std::to_string(world.port()),
                                      "--bind", "127.0.0.1"},
                             .output = ChildStdout::discarded,
                             .working_dir = world.root()});
    ASSERT_TRUE(server) << server.error();
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    // Python takes a while to listen. Without this wait the words below could find the port free,
    // and start would then succeed.
    while (!local_http_request(service_port(), "GET", "/", 2s)) {
        ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the http.server didn't listen";
        std::this_thread::sleep_for(50ms);
    }

    // Stop reports success and leaves the other server alone, since no service of ours was found.
    expect_service_output(world.service({"stop"}), 0, "The service isn't running.\n");
    expect_service_output(world.service({"status"}), 0,
                          "Not running. Run: tavrolin service install\n");

    const auto started = std::chrono::steady_clock::now();
    expect_service_output(
        world.service({"start"}), 1, "",
        "The service didn't start. See the service.log file in Tavrolin's logs folder.\n");
    const auto took = std::chrono::steady_clock::now() - started;
    // The lower bound shows that start waits for its service to answer before it reports a
    // failure; the upper one shows that the wait ends.
    EXPECT_GE(took, 8s);
    EXPECT_LT(took, 20s);
    // The reason is in the log and not in the message: the service that was started writes there
    // that its port is taken.
    EXPECT_NE(test::read_file(world.service_log()).find(fmt::format("Port {}", world.port())),
              std::string::npos)
        << test::read_file(world.service_log());
    server->kill();
}

TEST(ServiceControl, AServiceThatWontStop) {
    // Answers /health as the service does, without its members, and ignores /shutdown.
    test::FixtureServer stubborn;
    stubborn.route("/health",
                   {.content_type = "application/json", .body = R"({"app":"Tavrolin"})"});
    ServiceWorld world(static_cast<uint16_t>(std::stoi(stubborn.base().substr(17))));

    const auto started = std::chrono::steady_clock::now();
    expect_service_output(world.service({"stop"}), 1, "", "The service didn't stop.\n");
    // Stop must give the service at least 3 s to end before it says that it didn't.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 3s);
    // A restart whose stop failed starts nothing.
    expect_service_output(world.service({"restart"}), 1, "", "The service didn't stop.\n");
    // Leaves out the /health probes, whose number isn't fixed here. What remains must be one
    // /shutdown from the stop and one from the restart, so neither asks twice.
    std::vector<std::string> shutdowns;
    for (const test::FixtureRequest& request : stubborn.requests()) {
        if (request.target != "/health") shutdowns.push_back(request.target);
    }
    EXPECT_EQ(shutdowns, (std::vector<std::string>{"/shutdown", "/shutdown"}));

    // Members it doesn't report read null.
    expect_service_output(
        world.service({"status"}), 0,
        "Running at " + world.address() +
            " (pid null, up null s, null agent session(s), null video(s) rendering)\n"
            "Starts at login: no (run: tavrolin service install)\n");
    // The app name in /health is enough for start to take the service as running; the members
    // missing from the answer don't matter.
    expect_service_output(world.service({"start"}), 0,
                          "Already running at " + world.address() + "\n");
    // Installed while it runs: the entry is written and no second service starts.
    expect_service_output(
        world.service({"install"}), 0,
        "The Tavrolin service is running and starts when you log in. Agents connect to " +
            world.address() + "\n");
    EXPECT_TRUE(login_task(LoginTaskUse::query));
    // No log was made in the whole test, so neither restart, start nor install launched a service.
    EXPECT_FALSE(fs::exists(world.service_log()));
}

TEST(ServiceControl, AnImpostorOfAnotherUserIsAnotherProgramOnThePort) {
    // Running the impostor under another uid takes root's rights; other users skip the test.
    if (::getuid() != 0) GTEST_SKIP() << "only root can run a server as uid 65534";
    ServiceWorld world;
    // Answers every request as the service's /health does, and prints the path of each POST.
    auto impostor = ChildProcess::start(test::unprivileged_python(
        "import http.server,sys\n"
        "class Health(http.server.BaseHTTPRequestHandler):\n"
        "    def answer(self):\n"
        "        if self.command == 'POST': print(self.path, flush=True)\n"
        "        body = b'{\"app\":\"Tavrolin\"}'\n"
        "        self.send_response(200)\n"
        "        self.send_header('Content-Type', 'application/json')\n"
        "        self.send_header('Content-Length', str(len(body)))\n"
        "        self.end_headers()\n"
        "        self.wfile.write(body)\n"
        "    do_GET = do_POST = answer\n"
        "    def log_message(self, *args): pass\n"
        "http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), Health).serve_forever()\n",
        {std::to_string(world.port())}));
    ASSERT_TRUE(impostor) << impostor.error();
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    // A bare connect sends no request, so the wait adds nothing to the output that is checked at
    // the end.
    while (!connect_loopback(world.port(), 400ms)) {
        ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the impostor didn't listen";
        std::this_thread::sleep_for(50ms);
    }

    // The answer to /health is the same as the fixture's in AServiceThatWontStop, yet here it
    // counts as no service: the user who owns the server makes the difference.
    expect_service_output(world.service({"stop"}), 0, "The service isn't running.\n");
    expect_service_output(world.service({"status"}), 0,
                          "Not running. Run: tavrolin service install\n");
    // The program's own status command, apart from `service status`, must come to the same
    // finding.
    auto status = test::start_tavrolin({"status"}, world.root(),
                                       {{"TAVROLIN_PORT", std::to_string(world.port())}});
    ASSERT_TRUE(status) << status.error();
    const ProgramRun report = test::finish_tavrolin(*status, 60s);
    EXPECT_TRUE(nlohmann::json::parse(report.out).at("service").is_null()) << report.out;
    expect_service_output(
        world.service({"start"}), 1, "",
        "The service didn't start. See the service.log file in Tavrolin's logs folder.\n");

    impostor->kill();
    // The impostor prints the path of each POST, so empty output shows that stop sent it no
    // /shutdown.
    EXPECT_EQ(impostor->take_output().output, "");
}

TEST(ServiceControl, StartStopAndRestartTheService) {
    ServiceWorld world;
    const std::string running = "Running at " + world.address() + "\n";
    expect_service_output(world.service({"start"}), 0, running);
    const std::optional<pid_t> first = health_pid();
    ASSERT_TRUE(first);
    // Started in the user's home folder, its error output in a log of the user's own.
    EXPECT_EQ(fs::read_symlink(fmt::format("/proc/{}/cwd", *first)), world.home());
    // 0600: the owner may read and write the log, and nobody else may do either.
    EXPECT_EQ(test::permissions(world.service_log()), 0600u);

    // A second start starts nothing and leaves the log as it is.
    std::ofstream(world.service_log(), std::ios::app) << "kept\n";
    // Taken after the added line, so the comparison below fails if the second start empties the
    // log, and also if it writes to it.
    const std::string log = test::read_file(world.service_log());
    expect_service_output(world.service({"start"}), 0,
                          "Already running at " + world.address() + "\n");
    EXPECT_EQ(health_pid(), first);
    EXPECT_EQ(test::read_file(world.service_log()), log);

    const ProgramRun status = world.service({"status"});
    EXPECT_EQ(status.exit_code, 0);
    // The uptime isn't known beforehand, so a pattern stands in for the exact comparison; the pid
    // and both counts are still fixed.
    EXPECT_TRUE(std::regex_match(
        status.out,
        std::regex("Running at " + world.address() + " \\(pid " + std::to_string(*first) +
                   ", up [0-9]+ s, 0 agent session\\(s\\), 0 video\\(s\\) rendering\\)\n"
                   "Starts at login: no \\(run: tavrolin service install\\)\n")))
        << status.out;

    expect_service_output(world.service({"stop"}), 0, "Stopped.\n");
    // The word "Stopped." isn't taken as proof: the process itself has to be gone.
    EXPECT_TRUE(process_gone_within(*first, 5s));
    expect_service_output(world.service({"stop"}), 0, "The service isn't running.\n");

    // Restart from nothing starts; restart of a running service stops it and starts another.
    expect_service_output(world.service({"restart"}), 0, running);
    const std::optional<pid_t> second = health_pid();
    ASSERT_TRUE(second);
    expect_service_output(world.service({"restart"}), 0, running);
    const std::optional<pid_t> third = health_pid();
    ASSERT_TRUE(third);
    // The output of both restarts is the same, so the pids are what shows that the running service
    // was replaced.
    EXPECT_NE(*third, *second);
    EXPECT_TRUE(process_gone_within(*second, 5s));
    expect_service_output(world.service({"stop"}), 0, "Stopped.\n");
}

TEST(ServiceControl, InstallUninstallAndTheEntryAtLogin) {
    ServiceWorld world;
    const std::string installed =
        "The Tavrolin service is running and starts when you log in. "
        "Agents connect to " +
        world.address() + "\n";
    expect_service_output(world.service({"install"}), 0, installed);
    const std::optional<pid_t> first = health_pid();
    ASSERT_TRUE(first);
    EXPECT_TRUE(login_task(LoginTaskUse::query));
    const std::string entry = test::read_file(autostart_entry_path());
    // The newlines on both sides make this match a whole line of the entry. The program's path is
    // in quotes, as a path with spaces needs in an Exec line.
    EXPECT_NE(entry.find("\nExec=\"" + std::string(TAV_PROGRAM) + "\" serve\n"), std::string::npos)
        << entry;
    EXPECT_NE(world.service({"status"}).out.find("\nStarts at login: yes\n"), std::string::npos);

    // Installing again while it runs starts no second service.
    expect_service_output(world.service({"enable"}), 0, installed);
    // The same pid as before: "enable" does what "install" does and kept the running service.
    EXPECT_EQ(health_pid(), first);

    expect_service_output(world.service({"uninstall"}), 0,
                          "The Tavrolin service is stopped and won't start at login.\n");
    EXPECT_TRUE(process_gone_within(*first, 5s));
    EXPECT_FALSE(fs::exists(autostart_entry_path()));
    EXPECT_FALSE(health_pid());

    // What a desktop login does with the entry: GLib's launcher starts the service from it.
    expect_service_output(world.service({"install"}), 0, installed);
    // Leaves the entry in place with nothing running, as it is just before a login.
    expect_service_output(world.service({"stop"}), 0, "Stopped.\n");
    // The service's output goes nowhere: a pipe of ours would close under it once gio ends.
    auto launcher = ChildProcess::start({.args = {"gio", "launch", autostart_entry_path().string()},
                                         .output = ChildStdout::discarded,
                                         .errors = ChildErrors::merged,
                                         .working_dir = world.home(),
                                         .extra_env = {{"DISPLAY", ""}}});
    ASSERT_TRUE(launcher) << launcher.error();
    // This waits for gio, not for the service it launches, which has to live on after it.
    const auto launched = launcher->wait();
    ASSERT_TRUE(launched) << launched.error();
    EXPECT_EQ(launched->exit_code, 0);
    // gio may end before the service listens, so the pid is asked for once the service answers.
    EXPECT_TRUE(wait_for_service());
    const std::optional<pid_t> at_login = health_pid();
    ASSERT_TRUE(at_login);
    expect_service_output(world.service({"stop"}), 0, "Stopped.\n");
    EXPECT_TRUE(process_gone_within(*at_login, 5s));
}

}  // namespace
}  // namespace tav
