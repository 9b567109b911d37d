#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/fonts/font_files_p.h"
#include "render/fonts/system_fonts.h"
#include "render/fonts/web_font_service_p.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav::test {

inline const std::string inter_file = "/usr/share/fonts/opentype/inter/Inter-Regular.otf";
inline const std::string hack_file = "/usr/share/fonts/truetype/hack/Hack-Regular.ttf";
// One family in six style files, whose naming tables call them all "Comic Neue".
inline const std::filesystem::path comic_neue_folder = "/usr/share/fonts/opentype/comic-neue";
inline constexpr const char* comic_neue_styles[] = {"Bold",  "BoldItalic",  "Italic",
                                                    "Light", "LightItalic", "Regular"};

// Puts the Comic Neue files into `folder` under their own names ("ComicNeue-Bold.otf"...).
inline void install_comic_neue(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const char* style : comic_neue_styles) {
        const std::string name = std::string("ComicNeue-") + style + ".otf";
        write_file(folder / name, read_file(comic_neue_folder / name));
    }
}

// A web-font catalogue answer as the service sends it, behind its prefix.
inline const std::string catalog_answer =
    ")]}'\n{\"familyMetadataList\": [{\"family\": \"Fixture Sans\", \"category\": \"Sans Serif\"},"
    " {\"family\": \"Fixture Mono\", \"category\": \"MONOSPACE\"}]}";

// A world of fonts of the test's own: the data folder and home in a temporary folder, one folder
// of installed fonts (`installed`, empty at first), and the web-font service on a fixture server.
// Any family's CSS links to Hack; some families get answers of their own:
//   "Fixture Sans" links to Inter with a quoted url('...'), "Missing" is a 404, "No Link" has no
//   url(, "Unclosed" has no ")", "Gone File" links to a 404, "Html Page" to an HTML page answered
//   with 200, "Local File" to a file:// address, "Slow Css" answers late and "Slow File" links to a
//   file that does.
class FontServiceTest : public ::testing::Test {
  protected:
    static constexpr std::chrono::milliseconds slow{5000};

    FontServiceTest() {
        std::filesystem::create_directories(installed);
        set_font_folders(std::vector{installed});
        set_web_font_service({.catalog_base = server.base(),
                              .css_base = server.base(),
                              .catalog_time = std::chrono::seconds(10),
                              .css_time = std::chrono::seconds(10),
                              .file_time = std::chrono::seconds(10)});
        const std::string files = server.base() + "/files/";
        server.route("/metadata/fonts",
                     {.content_type = "application/json", .body = catalog_answer});
        server.route("/css2", {.body = css_for(files + "hack.ttf")});
        server.route("/css2?family=Fixture+Sans", {.body = "src: url('" + files + "inter.otf');"});
        server.route("/css2?family=Missing", {.status = 404, .body = "no such family"});
        server.route("/css2?family=No+Link", {.body = "@font-face { font-family: 'No Link'; }"});
        server.route("/css2?family=Unclosed", {.body = "src: url(" + files + "hack.ttf"});
        server.route("/css2?family=Gone+File", {.body = css_for(files + "gone.ttf")});
        server.route("/css2?family=Html+Page", {.body = css_for(files + "page.html")});
        server.route("/css2?family=Local+File", {.body = css_for("file:///etc/hostname")});
        server.route("/css2?family=Slow+Css", {.body = css_for(files + "hack.ttf"), .delay = slow});
        server.route("/css2?family=Slow+File", {.body = css_for(files + "slow.ttf")});
        server.route("/files/inter.otf", {.body = read_file(inter_file)});
        server.route("/files/hack.ttf", {.body = read_file(hack_file)});
        server.route("/files/slow.ttf", {.body = read_file(hack_file), .delay = slow});
        server.route("/files/page.html",
                     {.content_type = "text/html", .body = "<!doctype html><title>Fonts</title>"});
    }
    ~FontServiceTest() override {
        set_font_folders(std::nullopt);
        set_web_font_service({});
    }

    static std::string css_for(const std::string& link) {
        return "@font-face {\n  src: url(" + link + ") format('truetype');\n}\n";
    }

    // The request targets the server saw, in order.
    std::vector<std::string> targets() const {
        std::vector<std::string> seen;
        for (const FixtureRequest& request : server.requests())
            seen.push_back(request.target);
        return seen;
    }

    // The names in the fonts folder.
    std::vector<std::string> fonts_folder_names() const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(fonts_folder(), ignored))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }

    TempDir root;
    ScopedEnv data_home{"XDG_DATA_HOME", (root.path() / "data").string()};
    ScopedEnv home{"HOME", (root.path() / "home").string()};
    ScopedEnv no_proxy{"no_proxy", "127.0.0.1"};
    std::filesystem::path installed = root.path() / "installed";
    FixtureServer server;
};

}  // namespace tav::test
