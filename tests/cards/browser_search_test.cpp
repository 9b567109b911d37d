#include "cards/browser_search.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cards/card_engine_places.h"
#include "tests/platform/scoped_env.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::CardEnginePlaces;
using test::ScopedEnv;
using test::touch;

constexpr const char* own_engine = "data/Tavrolin/web/engine/chrome-linux64/chrome-headless-shell";
constexpr const char* playwright_1000 =
    "cache/ms-playwright/chromium_headless_shell-1000/chrome-linux/chrome-headless-shell";
constexpr const char* playwright_999 =
    "cache/ms-playwright/chromium_headless_shell-999/chrome-linux/chrome-headless-shell";

TEST(FindBrowser, TakesTheFirstPlaceThatHoldsABrowser) {
    struct Case {
        const char* name;
        std::vector<std::string> files;     // under the places' root
        std::optional<std::string> chosen;  // $TAVROLIN_BROWSER under the root; "" leaves it unset
        std::optional<std::string> found;   // under the root
    };
    const Case cases[] = {
        {"nothing anywhere", {}, "", std::nullopt},
        {"the chosen file first", {"my/chrome", own_engine}, "my/chrome", "my/chrome"},
        {"a chosen folder is passed over", {"my/chrome", own_engine}, "my", own_engine},
        {"a missing chosen file is passed over", {own_engine}, "my/gone", own_engine},
        {"a chosen name that is not UTF-8 is passed over",
         {"my/\xff\xfe", own_engine},
         "my/\xff\xfe",
         own_engine},
        {"the own engine before Playwright", {own_engine, playwright_999}, "", own_engine},
        {"Playwright's greatest name first, compared as text",
         {playwright_1000, playwright_999},
         "",
         playwright_999},
        {"a Playwright folder without the shell is passed over",
         {playwright_1000, "cache/ms-playwright/chromium_headless_shell-999/readme"},
         "",
         playwright_1000},
        {"Playwright before installed browsers",
         {playwright_1000, "bin-a/chromium"},
         "",
         playwright_1000},
        {"folders Playwright names otherwise are not looked into",
         {"cache/ms-playwright/Chromium_headless_shell-2/chrome-headless-shell",
          "cache/ms-playwright/chromium-3000/chrome-headless-shell", "bin-b/brave-browser"},
         "",
         "bin-b/brave-browser"},
        {"installed: the names in order within a root",
         {"bin-a/brave-browser", "bin-a/google-chrome", "bin-a/chromium-browser"},
         "",
         "bin-a/chromium-browser"},
        {"installed: the first root first",
         {"bin-b/chromium", "bin-a/brave-browser"},
         "",
         "bin-a/brave-browser"},
        {"installed: a folder of a browser's name is passed over",
         {"bin-a/chromium/readme", "bin-b/microsoft-edge"},
         "",
         "bin-b/microsoft-edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardEnginePlaces places;
        for (const std::string& file : c.files)
            touch(places.root() / file);
        std::optional<ScopedEnv> chosen;
        if (c.chosen && !c.chosen->empty()) {
            chosen.emplace("TAVROLIN_BROWSER", (places.root() / *c.chosen).string());
        }
        std::optional<fs::path> expected;
        if (c.found) expected = places.root() / *c.found;
        EXPECT_EQ(find_browser(), expected);
        EXPECT_EQ(browser_available(), expected.has_value());
    }
}

TEST(FindBrowser, RemembersItsAnswerUntilForgotten) {
    CardEnginePlaces places;
    EXPECT_EQ(find_browser(), std::nullopt);
    touch(places.root() / "bin-a/chromium");
    EXPECT_EQ(find_browser(), std::nullopt) << "no browser is an answer too";
    EXPECT_EQ(card_engine_name(), std::nullopt);
    forget_browser_search();
    EXPECT_EQ(find_browser(), places.root() / "bin-a/chromium");
    fs::remove(places.root() / "bin-a/chromium");
    EXPECT_EQ(find_browser(), places.root() / "bin-a/chromium") << "nothing tests it again";
}

TEST(CardEngineName, ComesFromWhereTheBrowserLies) {
    struct Case {
        std::string file;  // under the places' root, chosen through $TAVROLIN_BROWSER
        std::string name;
    };
    const Case cases[] = {
        {"data/Tavrolin/web/engine/x/chromium", "Tavrolin's card engine"},
        {"data/Tavrolin/web/engine-old/chrome", "Google Chrome"},  // whole components only
        {"Headless/chrome", "Chrome headless shell"},
        {"knowledge/chrome", "Microsoft Edge"},  // "edge" in the lower-cased path
        {"BraveSoftware/brave", "Brave"},
        {"CHROMIUM/chrome", "Chromium"},
        {"opt/google/chrome", "Google Chrome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CardEnginePlaces places;
        touch(places.root() / c.file);
        const ScopedEnv chosen("TAVROLIN_BROWSER", (places.root() / c.file).string());
        EXPECT_EQ(card_engine_name(), c.name);
    }
}

TEST(HeadlessShellFolders, ListsTheEntriesNamedForAHeadlessShell) {
    test::TempDir tmp;
    for (const char* name : {"chromium_headless_shell-1169", "chromium_headless_shell",
                             "Chromium_headless_shell-1169", "chromium-1169", "headless_shell"}) {
        fs::create_directory(tmp.path() / name);
    }
    test::write_file(tmp.path() / "chromium_headless_shell.txt", "");
    std::vector<fs::path> found = headless_shell_folders(tmp.path());
    std::sort(found.begin(), found.end());
    const std::vector<fs::path> expected = {tmp.path() / "chromium_headless_shell",
                                            tmp.path() / "chromium_headless_shell-1169",
                                            tmp.path() / "chromium_headless_shell.txt"};
    EXPECT_EQ(found, expected);

    fs::create_directory(tmp.path() / "empty");
    EXPECT_TRUE(headless_shell_folders(tmp.path() / "empty").empty());
    EXPECT_TRUE(headless_shell_folders(tmp.path() / "missing").empty());
}

}  // namespace
}  // namespace tav
