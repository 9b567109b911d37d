#include "cards/browser_process.h"

#include <unistd.h>

#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "base/try.h"
#include "cards/browser_fonts.h"
#include "cards/browser_output_p.h"
#include "cards/browser_runs_p.h"
#include "cards/browser_search.h"
#include "platform/folders.h"
#include "platform/process.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto start_wait = 30s;  // for the browser's first DevTools answer
// For what a browser that failed to start said on its error output, once its group is gone.
constexpr auto last_words_wait = 5s;
constexpr auto close_wait = 1500ms;
constexpr auto close_check = 50ms;
constexpr int profile_removal_tries = 5;
constexpr auto profile_removal_pause = 200ms;

// The browser's DevTools are on the pipes it is handed as descriptors 3 and 4 and on no port: any
// account of this computer could connect to a loopback port. The proxy and resolver switches send
// every request not for the loopback address to a closed local port and make every host name
// unresolvable; the page's own requests are refused besides (Fetch.enable). WebRTC's UDP goes past
// a proxy, so it is allowed only through one (a SOCKS proxy, which this is not): none leaves. The
// first of its two switches is the one Chrome, Chromium, Edge and Brave read; the headless shell
// reads the other. Partial raster redraws only the changed part of a tile, so a frame's edges
// would depend on which frames its page took before: each page took other ones.
constexpr const char* browser_switches[] = {
    "--headless=new",
    "--remote-debugging-pipe",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-gpu",
    "--disable-partial-raster",
    "--hide-scrollbars",
    "--mute-audio",
    "--disable-extensions",
    "--disable-background-networking",
    "--disable-sync",
    "--disable-component-update",
    "--disable-default-apps",
    "--disable-features=Translate,MediaRouter,OptimizationHints",
    "--force-color-profile=srgb",
    "--font-render-hinting=none",
    "--proxy-server=127.0.0.1:9",
    "--proxy-bypass-list=<-loopback>",
    "--host-resolver-rules=MAP * ~NOTFOUND",
    "--webrtc-ip-handling-policy=disable_non_proxied_udp",
    "--force-webrtc-ip-handling-policy=disable_non_proxied_udp",
};

fs::path new_profile_dir() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = std::max<std::chrono::nanoseconds::rep>(
        0, std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count());
    return browser_web_dir() / fmt::format("profile-{}-{}", getpid(), nanoseconds);
}

std::vector<std::string> browser_command(const fs::path& browser, const fs::path& profile) {
    std::vector<std::string> args = {browser.string()};
    args.insert(args.end(), std::begin(browser_switches), std::end(browser_switches));
    // Chromium refuses to run as root inside its sandbox (CI runs as root).
    if (geteuid() == 0) args.emplace_back("--no-sandbox");
    args.push_back("--user-data-dir=" + profile.string());
    args.emplace_back("about:blank");
    return args;
}

// The browser's home and XDG folders, all in its profile: what it keeps beside --user-data-dir
// (crashpad's "Crash Reports", the desktop settings' cache, the certificate store) follows these,
// and goes with the profile instead of landing among the user's own browser's settings.
std::vector<std::pair<std::string, std::string>> browser_env(const fs::path& profile,
                                                             const fs::path& fonts) {
    const fs::path home = profile / "home";
    return {{"FONTCONFIG_FILE", fonts.string()},
            {"HOME", home.string()},
            {"XDG_CONFIG_HOME", (home / ".config").string()},
            {"XDG_CACHE_HOME", (home / ".cache").string()},
            {"XDG_DATA_HOME", (home / ".local/share").string()}};
}

// The clean-up of a start that failed after the spawn.
std::unexpected<std::string> abandon_browser_start(const fs::path& profile, ChildProcess& process,
                                                   std::string message) {
    (void)process.kill();
    std::error_code ignored;
    fs::remove_all(profile, ignored);
    return std::unexpected(std::move(message));
}

// The text under `key` of a command's result, if it is one.
std::optional<std::string> text_member(const json& result, const char* key) {
    if (!result.is_object()) return std::nullopt;
    const auto found = result.find(key);
    if (found == result.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// Removes the profile; the browser's last children may still hold files in it for a moment.
void remove_profile(const fs::path& profile) {
    for (int attempt = 1;; ++attempt) {
        std::error_code error;
        fs::remove_all(profile, error);
        std::error_code ignored;
        if (!error || attempt == profile_removal_tries || !fs::exists(profile, ignored)) return;
        std::this_thread::sleep_for(profile_removal_pause);
    }
}

}  // namespace

std::expected<std::vector<std::string>, std::string> open_card_pages(DevToolsConnection& devtools,
                                                                     std::size_t count) {
    // Each page is the one tab of a window of its own: a headless browser paints no frame for a
    // tab behind another, and a screenshot of it would wait for ever.
    std::vector<DevToolsCommand> creating(
        count, {"Target.createTarget", {{"url", "about:blank"}, {"newWindow", true}}});
    const std::vector<json> created = TAV_TRY(cdp_call_all(devtools, std::move(creating)));
    std::vector<DevToolsCommand> attaching;
    for (const json& page : created) {
        const std::optional<std::string> target = text_member(page, "targetId");
        if (!target) return std::unexpected(std::string("No page"));
        attaching.push_back(
            {"Target.attachToTarget", {{"targetId", *target}, {"flatten", true}}, {}});
    }
    const std::vector<json> attached = TAV_TRY(cdp_call_all(devtools, std::move(attaching)));
    std::vector<std::string> sessions;
    for (const json& page : attached) {
        std::optional<std::string> session = text_member(page, "sessionId");
        if (!session) return std::unexpected(std::string("No session"));
        sessions.push_back(std::move(*session));
    }
    std::vector<DevToolsCommand> setting_up;
    for (const std::string& session : sessions) {
        setting_up.push_back({"Page.enable", json::object(), session});
        setting_up.push_back(
            {"Fetch.enable", {{"patterns", json::array({json{{"urlPattern", "*"}}})}}, session});
        // The page clock stands still: animations move only when a frame seeks them, so none can
        // play to its end, and drop out of the measure, while the page waits for its fonts.
        setting_up.push_back({"Animation.setPlaybackRate", {{"playbackRate", 0}}, session});
        // Frames are transparent wherever the card draws nothing.
        setting_up.push_back({"Emulation.setDefaultBackgroundColorOverride",
                              {{"color", {{"r", 0}, {"g", 0}, {"b", 0}, {"a", 0}}}},
                              session});
    }
    TAV_TRY(cdp_call_all(devtools, std::move(setting_up)));
    return sessions;
}

std::expected<BrowserSession, std::string> start_browser() {
    const std::optional<fs::path> browser = find_browser();
    if (!browser) {
        return std::unexpected(std::string(
            "Cards need a browser engine. Install Chrome, Edge or Chromium, or let Tavrolin "
            "download its own (about 110 MB, once)."));
    }
    sweep_browser_runs();
    const fs::path fonts = TAV_TRY(prepare_browser_fonts());
    const fs::path profile = new_profile_dir();
    TAV_TRY(ensure_private_dir(profile));
    std::expected<DevToolsPipes, std::string> pipes = open_devtools_pipes();
    if (!pipes) {
        remove_profile(profile);
        return std::unexpected(fmt::format("Couldn't start the card engine: {}.", pipes.error()));
    }
    BrowserPipeEnds browser_ends = std::move(pipes->browser);
    std::expected<ChildProcess, std::string> started =
        ChildProcess::start({.args = browser_command(*browser, profile),
                             .output = ChildStdout::discarded,
                             .errors = ChildErrors::handed,
                             .extra_env = browser_env(profile, fonts),
                             // It would name the config folder in XDG_CONFIG_HOME's place.
                             .removed_env = {"CHROME_CONFIG_HOME"},
                             .handed = {browser_ends.reads.get(), browser_ends.writes.get()},
                             .name = "the card engine",
                             .priority = ChildPriority::background});
    // The browser alone holds its ends now, so its end shows on ours.
    browser_ends = {};
    if (!started) {
        remove_profile(profile);
        return std::unexpected(std::move(started.error()));
    }
    ChildProcess process = std::move(*started);

    // The reader outlives the start: it drains the browser's error output while the browser runs
    // and ends with it.
    const auto channel = std::make_shared<BrowserOutputChannel>();
    try {
        std::thread([pipe = process.take_error_pipe(), channel]() mutable {
            read_browser_output(std::move(pipe), *channel);
        }).detach();
    } catch (const std::system_error&) {
        return abandon_browser_start(profile, process, "The card engine didn't start.");
    }
    // The first answer on the pipe tells that the browser runs and its DevTools listen.
    DevToolsConnection devtools{.pipe = std::move(pipes->ours), .reply_wait = start_wait};
    if (!cdp_call(devtools, "Browser.getVersion", json::object(), false)) {
        // A browser that ended at once may have said why; its error output ends with its group.
        (void)process.kill();
        const std::optional<MissingLibrary> missing =
            channel->receive(Clock::now() + last_words_wait);
        channel->stop_listening();
        if (missing) {
            return abandon_browser_start(
                profile, process,
                fmt::format("The card engine needs {}, which this computer doesn't have. "
                            "Installing Chrome or Chromium from your software centre brings "
                            "everything it needs.",
                            missing->name));
        }
        return abandon_browser_start(profile, process, "The card engine didn't start.");
    }
    channel->stop_listening();
    devtools.reply_wait = devtools_reply_wait;

    BrowserSession session{.process = std::move(process),
                           .devtools = std::move(devtools),
                           .profile_dir = profile,
                           .last_used = Clock::now()};
    std::expected<std::vector<std::string>, std::string> opened =
        open_card_pages(session.devtools, 1);
    if (!opened) {
        stop_browser(std::move(session));
        return std::unexpected(std::move(opened.error()));
    }
    session.devtools.page_session = std::move(opened->front());
    write_browser_run_record(
        {.browser = session.process.pid(), .owner = getpid(), .profile = profile});
    return session;
}

void stop_browser(BrowserSession session) {
    const auto began = Clock::now();
    (void)cdp_send(session.devtools, {{"method", "Browser.close"}, {"params", json::object()}},
                   false);
    const pid_t pid = session.process.pid();
    while (process_alive(pid) && Clock::now() - began < close_wait)
        std::this_thread::sleep_for(close_check);
    // The group goes whatever is left of it: the browser is not reaped yet, so its group id is
    // still its own.
    (void)session.process.kill();
    std::error_code ignored;
    fs::remove(browser_run_record_path(pid), ignored);
    remove_profile(session.profile_dir);
}

}  // namespace tav
