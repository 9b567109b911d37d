/*
 * Covers the records that browser runs leave on disk and the sweep that clears up after runs whose
 * owner has ended. Each sweep case builds a profile folder, starts a process if it needs one,
 * writes a record with the real ids filled in and sweeps once. It then checks three separate
 * outcomes: whether the record, the profile and the process are still there. The last test fixes
 * the text of a record.
 */
#include "cards/browser_runs_p.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "platform/child_process.h"
#include "platform/process.h"
#include "tests/cards/card_engine_places.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::CardEnginePlaces;

// Chooses the process a case starts before the sweep; with none, $BROWSER is filled in as 0.
enum class Browser {
    none,       // "browser" 0
    unrelated,  // a process that is not a browser of that profile (its id was reused)
    matching,   // a process whose command line holds --user-data-dir=<profile>
};

// The search begins again at the front after each replacement, so a replacement that contained the
// searched text would loop forever.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at; (at = text.find(from)) != std::string::npos;)
        text.replace(at, from.size(), to);
    return text;
}

TEST(BrowserRunSweep, EndsOnlyWhatEndedRunsLeftBehind) {
    struct Case {
        const char* name;
        const char* record;  // $BROWSER, $OWNER (this process), $DEAD and $PROFILE filled in
        Browser browser;
        const char* profile;  // under the places' root
        bool record_stays;
        bool profile_stays;
        bool killed;
    };
    // The two differ in the owner alone: this test's own process, which is running, or one that
    // has ended.
    const char* owned = R"({"browser":$BROWSER,"owner":$OWNER,"profile":"$PROFILE"})";
    const char* orphaned = R"({"browser":$BROWSER,"owner":$DEAD,"profile":"$PROFILE"})";
    // The rows fall into three groups. A running owner, or a record that can't be read or names no
    // usable owner, leaves everything in place. A dead owner with a proper profile folder loses
    // record and profile, and the browser if its command line matches. A dead owner with another
    // path loses just the record, even where the browser matches. The path that climbs out starts
    // like a profile but resolves to data/Tavrolin/victim, so comparing its beginning is not
    // enough.
    const Case cases[] = {
        {"the owner runs", owned, Browser::matching, "data/Tavrolin/web/profile-1-2", true, true,
         false},
        {"the owner ended: its browser is killed", orphaned, Browser::matching,
         "data/Tavrolin/web/profile-1-2", false, false, true},
        {"the browser's id now belongs to another program", orphaned, Browser::unrelated,
         "data/Tavrolin/web/profile-1-2", false, false, false},
        {"no browser", R"({"owner":$DEAD,"profile":"$PROFILE"})", Browser::none,
         "data/Tavrolin/web/profile-1-2", false, false, false},
        {"a profile outside the web folder", orphaned, Browser::matching, "victim", false, true,
         false},
        {"a web folder not named for a profile", orphaned, Browser::matching,
         "data/Tavrolin/web/fonts", false, true, false},
        {"a profile that climbs out", R"({"browser":0,"owner":$DEAD,"profile":"$PROFILE"})",
         Browser::none, "data/Tavrolin/web/profile-1/../../victim", false, true, false},
        {"no owner", R"({"browser":0,"profile":"$PROFILE"})", Browser::none,
         "data/Tavrolin/web/profile-1-2", true, true, false},
        {"owner 0", R"({"browser":0,"owner":0,"profile":"$PROFILE"})", Browser::none,
         "data/Tavrolin/web/profile-1-2", true, true, false},
        {"an owner that is not a whole number",
         R"({"browser":0,"owner":"$DEAD","profile":"$PROFILE"})", Browser::none,
         "data/Tavrolin/web/profile-1-2", true, true, false},
        {"not JSON", R"({"browser":0,"owner":$DEAD,"profile":"$PROFILE")", Browser::none,
         "data/Tavrolin/web/profile-1-2", true, true, false},
        {"not an object", R"([$DEAD, "$PROFILE"])", Browser::none, "data/Tavrolin/web/profile-1-2",
         true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardEnginePlaces places;
        const fs::path profile = places.root() / c.profile;
        // A file deep inside the profile, so that its absence later shows the folder's contents
        // were removed.
        test::touch(profile / "Default" / "Preferences");
        std::optional<ChildProcess> browser;
        if (c.browser != Browser::none) {
            // As it stands this is the unrelated process: its command line has no --user-data-dir.
            // In the matching one, the arguments after the script become $0 and $1, which the
            // script doesn't use; they are there to be seen on the command line.
            std::vector<std::string> args = {"sleep", "30"};
            if (c.browser == Browser::matching) {
                // The shell stays (sleep is not its last command), with this command line.
                args = {"sh", "-c", "sleep 30; exit 0", "sh",
                        "--user-data-dir=" + profile.string()};
            }
            auto started = ChildProcess::start({.args = args});
            ASSERT_TRUE(started.has_value()) << started.error();
            browser = std::move(*started);
            // A browser left behind has long run with its command line, which the sweep reads.
            ASSERT_TRUE(test::runs_with_its_arguments(browser->pid()));
        }
        std::string record = c.record;
        // The ids are known only now, after the process has started, which is why the table holds
        // placeholders.
        record = replaced(record, "$BROWSER", std::to_string(browser ? browser->pid() : 0));
        record = replaced(record, "$OWNER", std::to_string(getpid()));
        record = replaced(record, "$DEAD", std::to_string(test::dead_pid()));
        record = replaced(record, "$PROFILE", profile.string());
        // The number in the name differs from the ids inside, so the sweep has to go by what the
        // record says.
        const fs::path record_file = browser_run_dir() / "4242.json";
        test::touch(record_file);
        test::write_file(record_file, record);

        sweep_browser_runs();

        EXPECT_EQ(fs::exists(record_file), c.record_stays);
        EXPECT_EQ(fs::exists(profile / "Default" / "Preferences"), c.profile_stays);
        // Cases without a process have nothing more to check.
        if (!browser) continue;
        if (c.killed) {
            // The result has two layers: an error if waiting failed, and an empty value if the ten
            // seconds passed with the process still running. The signal tells a kill by the sweep
            // from the script's own end, which would come after 30 s with exit code 0.
            const auto exit = browser->wait_until({.at = std::chrono::steady_clock::now() + 10s});
            ASSERT_TRUE(exit.has_value()) << exit.error();
            ASSERT_TRUE(exit->has_value()) << "the browser still runs";
            EXPECT_EQ((*exit)->signal, SIGKILL);
        } else {
            // Checked right after the sweep, well within the 30 s that the process sleeps.
            EXPECT_TRUE(process_alive(browser->pid()));
        }
    }
}

// Compares the text and not parsed JSON, so a changed key order or an added space fails here.
TEST(BrowserRunRecord, IsOneCompactObjectInItsOrder) {
    EXPECT_EQ(
        browser_run_record_json({.browser = 4021, .owner = 77, .profile = "/d/web/profile-7"}),
        R"({"browser":4021,"owner":77,"profile":"/d/web/profile-7"})");
}

}  // namespace
}  // namespace tav
