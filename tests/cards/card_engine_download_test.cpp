#include "cards/card_engine_download.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cards/browser_search.h"
#include "cards/card_engine_source.h"
#include "platform/process.h"
#include "render/card_frames.h"
#include "tests/cards/card_engine_places.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::FixtureResponse;
using test::ScopedEnv;

constexpr const char* list_target =
    "/chrome-for-testing/last-known-good-versions-with-downloads.json";
constexpr const char* unreachable =
    "Couldn't reach the card engine download. Check the internet connection.";
constexpr const char* no_download = "No card engine download for this computer.";
constexpr const char* shell_script = "#!/bin/sh\necho engine\n";

// The bytes of a zip of `files` (path below the zip's root, content), made in `work`. Each file is
// stored with mode 0644, so the unpacked shell is runnable only if the download makes it so.
std::string zip_of(const fs::path& work,
                   const std::vector<std::pair<std::string, std::string>>& files) {
    const fs::path from = work / "zip-source", zip = work / "made.zip";
    fs::remove_all(from);
    fs::remove(zip);
    std::vector<std::string> args = {find_program("python3").value().string(), "-m", "zipfile",
                                     "-c", zip.string()};
    std::vector<std::string> tops;
    for (const auto& [path, content] : files) {
        fs::create_directories((from / path).parent_path());
        test::write_file(from / path, content);
        fs::permissions(from / path, fs::perms(0644));
        const std::string top = (from / *fs::path(path).begin()).string();
        if (std::ranges::find(tops, top) == tops.end()) tops.push_back(top);
    }
    args.insert(args.end(), tops.begin(), tops.end());
    const auto made = run_process({.args = std::move(args)});
    EXPECT_TRUE(made && made->exit_code == 0) << (made ? made->output : made.error());
    return test::read_file(zip);
}

void clear_frame_cache() {
    with_card_frame_cache([](CardFrameCache& cache) { cache = {}; });
}

// The card engine's places in a temporary folder, an empty frame cache state and the build list's
// service on a fixture server, which is also the archive host.
class EngineWorld {
  public:
    EngineWorld() {
        clear_frame_cache();
        set_card_engine_source({.list_base = server.base(),
                                .archive_host = server.base().substr(sizeof "http://" - 1)});
    }
    ~EngineWorld() {
        set_card_engine_source({});
        clear_frame_cache();
    }

    // A build list whose headless shell entries are `entries`.
    static std::string list_of(json entries) {
        json list;
        list["channels"]["Stable"]["downloads"]["chrome-headless-shell"] = std::move(entries);
        list["channels"]["Stable"]["version"] = "131.0.6778.85";
        return list.dump();
    }

    std::vector<std::string> targets() const {
        std::vector<std::string> seen;
        for (const test::FixtureRequest& request : server.requests())
            seen.push_back(request.target);
        return seen;
    }

    fs::path engine() const { return places.web() / "engine"; }

    test::CardEnginePlaces places;
    ScopedEnv no_proxy{"no_proxy", "127.0.0.1"};
    test::FixtureServer server;
};

bool in_frame_map(std::string_view key) {
    return with_card_frame_cache([&](CardFrameCache& cache) { return cache.frames.contains(key); });
}

TEST(DownloadCardEngine, UnpacksTheFirstLinuxEntryAndTheNextSearchFindsIt) {
    EngineWorld world;
    const std::string base = world.server.base();
    world.server.route(list_target,
                       {.body = EngineWorld::list_of(
                            {{{"platform", "mac-arm64"}, {"url", base + "/mac.zip"}},
                             {{"platform", "linux64"}, {"url", base + "/engine.zip?v=131"}},
                             {{"platform", "linux64"}, {"url", base + "/other.zip"}}})});
    world.server.route("/engine.zip",
                       {.body = zip_of(world.places.root(),
                                       {{"chrome-linux64/chrome-headless-shell", shell_script},
                                        {"chrome-linux64/libEGL.so", "lib"}})});
    EXPECT_EQ(find_browser(), std::nullopt) << "the search remembers that there was none";
    set_card_render("web:00000000000000f1", CardFailed{"No browser."});

    EXPECT_EQ(download_card_engine(), "Tavrolin's card engine");

    const fs::path shell = world.engine() / "chrome-linux64" / "chrome-headless-shell";
    EXPECT_EQ(find_browser(), shell);
    EXPECT_EQ(test::read_file(shell), shell_script);
    EXPECT_NE(test::permissions(shell) & S_IXUSR, 0u) << "the shell must run";
    EXPECT_FALSE(fs::exists(world.engine() / "download.zip"));
    EXPECT_FALSE(in_frame_map("web:00000000000000f1")) << "the failed card is rendered again";
    EXPECT_EQ(world.targets(), (std::vector<std::string>{list_target, "/engine.zip?v=131"}));
}

TEST(DownloadCardEngine, AnEngineAlreadyThereEndsTheCallWithoutCurl) {
    struct Case {
        const char* name;
        std::optional<std::string> chosen;  // a browser file under the root for $TAVROLIN_BROWSER
        const char* answer;
    };
    const Case cases[] = {
        {"the own engine", std::nullopt, "Tavrolin's card engine"},
        {"a chosen browser comes first", "opt/brave/brave", "Brave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        EXPECT_EQ(find_browser(), std::nullopt) << "searched before the engine came";
        test::touch(world.engine() / "chrome-linux64" / "chrome-headless-shell");
        std::optional<ScopedEnv> chosen;
        if (c.chosen) {
            test::touch(world.places.root() / *c.chosen);
            chosen.emplace("TAVROLIN_BROWSER", (world.places.root() / *c.chosen).string());
        }
        set_card_render("web:00000000000000f2", CardFailed{"No browser."});

        EXPECT_EQ(download_card_engine(), c.answer);
        EXPECT_TRUE(world.server.requests().empty());
        EXPECT_FALSE(in_frame_map("web:00000000000000f2"));
    }
}

TEST(DownloadCardEngine, EachFailureHasItsSentence) {
    enum class Archive { None, Engine, WithoutShell, Corrupt };
    struct Case {
        const char* name;
        // In the body, {URL} becomes the archive's address on the server and {PORT} its port.
        FixtureResponse list;
        Archive archive;
        const char* message;
        bool archive_asked;          // whether curl went for the archive
        bool folder_in_way = false;  // a file where the engine's "web" folder goes
    };
    const auto entries = [](json url) {
        return EngineWorld::list_of({{{"platform", "linux64"}, {"url", std::move(url)}}});
    };
    const Case cases[] = {
        {"the list answers an error",
         {.status = 500, .body = "oops"},
         Archive::Engine,
         unreachable,
         false},
        {"the list is not JSON",
         {.body = "<html>down</html>"},
         Archive::Engine,
         unreachable,
         false},
        {"the list nests too deep",
         {.body = std::string(100, '[') + std::string(100, ']')},
         Archive::Engine,
         unreachable,
         false},
        {"no channels", {.body = "{\"timestamp\": 1}"}, Archive::Engine, no_download, false},
        {"the entries are not a list",
         {.body = "{\"channels\": {\"Stable\": {\"downloads\": {\"chrome-headless-shell\": "
                  "{\"platform\": \"linux64\", \"url\": \"{URL}\"}}}}}"},
         Archive::Engine,
         no_download,
         false},
        {"no linux64 entry",
         {.body = EngineWorld::list_of({{{"platform", "win64"}, {"url", "{URL}"}},
                                        {{"platform", "Linux64"}, {"url", "{URL}"}}})},
         Archive::Engine,
         no_download,
         false},
        {"the url is a number", {.body = entries(5)}, Archive::Engine, no_download, false},
        {"the first linux64 entry decides",
         {.body = EngineWorld::list_of(
              {{{"platform", "linux64"}}, {{"platform", "linux64"}, {"url", "{URL}"}}})},
         Archive::Engine,
         no_download,
         false},
        // The link may lead curl only to the archive host, over https, or over plain http only
        // while the list itself comes from a test's server on 127.0.0.1.
        {"an https url on another host",
         {.body = entries("https://example.com/engine.zip")},
         Archive::Engine,
         no_download,
         false},
        {"a user part that hides another host",
         {.body = entries("https://127.0.0.1:{PORT}@example.com/engine.zip")},
         Archive::Engine,
         no_download,
         false},
        {"plain http on another loopback address",
         {.body = entries("http://127.0.0.2:{PORT}/engine.zip")},
         Archive::Engine,
         no_download,
         false},
        {"plain http on another host",
         {.body = entries("http://example.com/engine.zip")},
         Archive::Engine,
         no_download,
         false},
        {"plain http on another port",
         {.body = entries("http://127.0.0.1:1/engine.zip")},
         Archive::Engine,
         no_download,
         false},
        {"a file url",
         {.body = entries("file:///etc/hostname")},
         Archive::Engine,
         no_download,
         false},
        {"the engine folder cannot be made",
         {.body = entries("{URL}")},
         Archive::Engine,
         "Not a directory.",
         false,
         true},
        {"the transfer fails",
         {.body = entries("{URL}")},
         Archive::None,
         "The card engine download failed. Check the internet connection and try again.",
         true},
        {"a zip without the shell",
         {.body = entries("{URL}")},
         Archive::WithoutShell,
         "The download didn't contain the card engine.",
         true},
        {"a corrupt zip",
         {.body = entries("{URL}")},
         Archive::Corrupt,
         "Couldn't unpack the card engine.",
         true},
    };
    test::TempDir work;
    const std::string engine_zip =
        zip_of(work.path(), {{"chrome-linux64/chrome-headless-shell", shell_script}});
    const std::string shell_less_zip = zip_of(work.path(), {{"chrome-linux64/readme.txt", "hi"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        const std::string base = world.server.base();
        FixtureResponse list = c.list;
        const auto fill = [&list](std::string_view mark, const std::string& text) {
            for (std::size_t at; (at = list.body.find(mark)) != std::string::npos;)
                list.body.replace(at, mark.size(), text);
        };
        fill("{URL}", base + "/engine.zip");
        fill("{PORT}", base.substr(base.rfind(':') + 1));
        world.server.route(list_target, list);
        if (c.archive == Archive::Engine) {
            world.server.route("/engine.zip", {.body = engine_zip});
        } else if (c.archive == Archive::WithoutShell) {
            world.server.route("/engine.zip", {.body = shell_less_zip});
        } else if (c.archive == Archive::Corrupt) {
            world.server.route("/engine.zip", {.body = "PK\x03\x04 not really a zip"});
        }
        if (c.folder_in_way) test::touch(world.places.web());
        // A leftover of an earlier run, which a failing curl does not overwrite.
        if (c.archive_asked) test::touch(world.engine() / "download.zip");

        EXPECT_EQ(download_card_engine(), std::unexpected(std::string(c.message)));
        std::vector<std::string> asked = {list_target};
        if (c.archive_asked) asked.emplace_back("/engine.zip");
        EXPECT_EQ(world.targets(), asked);
        EXPECT_FALSE(fs::exists(world.engine() / "download.zip"));
        EXPECT_EQ(find_browser(), std::nullopt);
    }
}

TEST(DownloadCardEngine, WithoutCurlTheListCannotBeAskedFor) {
    EngineWorld world;
    const ScopedEnv path("PATH", (world.places.root() / "no-programs").string());
    EXPECT_EQ(download_card_engine(),
              std::unexpected(std::string("curl isn't available: No such file or directory.")));
}

TEST(ForgetFailedCards, DropsFailedRendersAndTheBrowserSearch) {
    EngineWorld world;
    const std::string failed = "web:00000000000000a1", rendering = "web:00000000000000a2",
                      ready = "web:00000000000000a3";
    set_card_render(failed, CardFailed{"No browser."});
    set_card_render(rendering, CardRendering{});
    set_card_render(ready, CardReady{Baked{900, 412, {1800, 824}, 0, 25, 0}});
    with_card_frame_cache([&](CardFrameCache& cache) { cache.wanted[7] = failed; });
    EXPECT_EQ(find_browser(), std::nullopt);
    test::touch(world.places.root() / "bin-a" / "chromium");

    forget_failed_cards();

    EXPECT_FALSE(in_frame_map(failed));
    EXPECT_EQ(load_card_frames(rendering), CardRender(CardRendering{}))
        << "a render under way is not started twice";
    EXPECT_TRUE(in_frame_map(ready));
    EXPECT_EQ(with_card_frame_cache([](CardFrameCache& cache) { return cache.wanted.at(7); }),
              failed);
    EXPECT_EQ(find_browser(), world.places.root() / "bin-a" / "chromium");
}

}  // namespace
}  // namespace tav
