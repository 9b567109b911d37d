/*
 * Starts browsers through start_browser and follows them to their end. Fake shell scripts stand in
 * for engines that fail to start, each of which must give its exact error and leave no profile
 * folder. The tests with a real browser check the running session, then move it into the shared
 * slot, from which either the idle watchdog or close_card_engine removes it. The slot is reached
 * through hold_browser_session, whose result keeps it locked, so a hold must end before the same
 * thread calls something that locks the slot too.
 */
#include "cards/browser_process.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "cards/browser_runs_p.h"
#include "cards/browser_session.h"
#include "platform/process.h"
#include "tests/cards/browser_traces.h"
#include "tests/cards/card_engine_places.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using test::CardEnginePlaces;
using test::expect_no_traces;
using test::ScopedEnv;
using test::within;
using Clock = std::chrono::steady_clock;

// Both RealBrowser tests pass this path on through TAVROLIN_BROWSER, and neither skips itself if
// nothing is installed there.
constexpr const char* real_browser = "/usr/bin/chromium";

// The profile folders in the web folder.
int profile_count(const CardEnginePlaces& places) {
    // With the error_code overloads a web folder that doesn't exist counts as 0 instead of
    // throwing. Each comparison adds 1 or 0.
    int count = 0;
    std::error_code error;
    for (fs::directory_iterator entry(places.web(), error), end; !error && entry != end;
         entry.increment(error)) {
        count += entry->path().filename().native().starts_with("profile-");
    }
    return count;
}

TEST(StartBrowser, FailsEarlyAndCleanly) {
    struct Case {
        const char* name;
        std::optional<std::string> script;  // the fake browser; none: no browser at all
        std::string error;
    };
    // The scripts act out one failure each. In the one that closes its pipes, descriptors 3 and 4
    // are the DevTools pipes, and $$ is written to a file beside the script before exec, which
    // keeps the process id, so the file names the later sleep. The last script has no #! line, so
    // the system refuses to execute it.
    const Case cases[] = {
        {"no browser", std::nullopt,
         "Cards need a browser engine. Install Chrome, Edge or Chromium, or let Tavrolin download "
         "its own (about 110 MB, once)."},
        {"it exits at once", "#!/bin/sh\nexit 0\n", "The card engine didn't start."},
        {"the loader misses a library",
         "#!/bin/sh\necho \"$0: error while loading shared libraries: libnss3.so: cannot open "
         "shared object file: No such file or directory\" >&2\nexit 127\n",
         "The card engine needs libnss3.so, which this computer doesn't have. Installing Chrome or "
         "Chromium from your software centre brings everything it needs."},
        // It stays, and so does what holds its error output: its group goes.
        {"it closes its DevTools pipes",
         "#!/bin/sh\necho \"$$\" > \"$0.pid\"\nexec 3<&- 4>&-\nexec sleep 60\n",
         "The card engine didn't start."},
        {"it says something else and ends",
         "#!/bin/sh\necho 'DevTools listening on ws://127.0.0.1:9222/devtools/browser/x' >&2\n"
         "exit 1\n",
         "The card engine didn't start."},
        {"it is not a program", "no interpreter line\n",
         "Couldn't start the card engine: Exec format error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New places for each case, so the count of profile folders below can't include those of
        // an earlier one.
        CardEnginePlaces places;
        const fs::path fake = places.root() / "fake-browser";
        // Filled just for cases with a script, and declared outside the if so that the variable
        // stays set while the browser starts.
        std::optional<ScopedEnv> chosen;
        if (c.script) {
            test::write_file(fake, *c.script);
            // Without the execute permission the start would fail for that reason and not for the
            // one the case is about.
            fs::permissions(fake, fs::perms::owner_all);
            chosen.emplace("TAVROLIN_BROWSER", fake.string());
        }
        // A failed ASSERT in here leaves the lambda alone, so the checks for leftovers after it
        // still run.
        within(20s, [&] {
            const auto start = Clock::now();
            const auto session = start_browser();
            ASSERT_FALSE(session.has_value());
            EXPECT_EQ(session.error(), c.error);
            EXPECT_LT(Clock::now() - start, 10s);
        });
        EXPECT_EQ(profile_count(places), 0);
        // Written by the script that closes its pipes. The id it holds is also that of the process
        // group which has to be gone.
        if (fs::exists(fake.string() + ".pid")) {
            const pid_t pid = std::stoi(test::read_file(fake.string() + ".pid"));
            test::expect_group_ended(pid);
        }
    }
}

TEST(RealBrowser, RunsACardPageCutOffFromTheNetwork) {
    CardEnginePlaces places;
    const ScopedEnv chosen("TAVROLIN_BROWSER", real_browser);
    within(120s, [&] {
        auto started = start_browser();
        ASSERT_TRUE(started.has_value()) << started.error();
        BrowserSession& session = *started;
        // The id and the profile path are copied now because the session is moved into the shared
        // slot further down, while the last check for traces still needs them.
        const pid_t browser = session.process.pid();
        const fs::path profile = session.profile_dir;
        EXPECT_EQ(profile.parent_path(), places.web());
        EXPECT_TRUE(profile.filename().native().starts_with(fmt::format("profile-{}-", getpid())));
        EXPECT_EQ(
            test::read_file(browser_run_record_path(browser)),
            browser_run_record_json({.browser = browser, .owner = getpid(), .profile = profile}));

        // Refers into the session, so it is of use just until the session is moved away.
        DevToolsConnection& page = session.devtools;
        EXPECT_EQ(cdp_evaluate(page, "1+1", false), json(2));
        // Dialogs are accepted at once instead of stopping the page.
        EXPECT_EQ(cdp_evaluate(page, "confirm('Go on?')", false), json(true));
        // Both outcomes of the fetch become a string, so a refused connection arrives as a value
        // to inspect and not as a failed evaluation.
        const auto fetched = cdp_evaluate(
            page, "fetch('http://example.com/').then(() => 'reached', e => 'refused: ' + e)", true);
        ASSERT_TRUE(fetched.has_value()) << fetched.error();
        EXPECT_TRUE(fetched->is_string() && fetched->get<std::string>().starts_with("refused"))
            << fetched->dump();

        // The shared slot's idle watchdog: 180 whole seconds unused is not yet idle.
        const auto last_used = session.last_used;
        // The hold is a temporary that ends with this statement, which leaves the lock free for
        // the tick on the next line. 180.9 s counts as 180 whole seconds, so the browser stays;
        // the 181 s further down is the first value that closes it.
        hold_browser_session().session() = std::move(session);
        watchdog_tick(last_used + 180s + 900ms);
        EXPECT_TRUE(hold_browser_session().session().has_value());
        {
            // A render holds the lock: the tick passes.
            auto held = hold_browser_session();
            // The tick runs on another thread because this one has the lock. It must give up
            // rather than wait: the join would otherwise not return while held is alive. At 1000 s
            // the session is long idle, so the lock alone keeps it.
            std::thread([&] { watchdog_tick(last_used + 1000s); }).join();
            EXPECT_TRUE(held.session().has_value());
        }
        watchdog_tick(last_used + 181s);
        EXPECT_FALSE(hold_browser_session().session().has_value());
        expect_no_traces(browser, profile);
    });
}

TEST(RealBrowser, CloseCardEngineEndsTheSharedBrowser) {
    CardEnginePlaces places;
    const ScopedEnv chosen("TAVROLIN_BROWSER", real_browser);
    within(120s, [&] {
        const auto start = Clock::now();
        // Relies on the slot being empty at this point, as the test before leaves it.
        close_card_engine();
        EXPECT_LT(Clock::now() - start, 1s) << "an empty slot has nothing to close";

        // What an ended run left behind goes when a browser starts.
        const fs::path stale = places.web() / "profile-1-1";
        test::touch(stale / "Default" / "Preferences");
        // Browser 0 means there is no process to end, and the dead owner marks the run as over, so
        // the sweep at the start may remove both the folder and the record.
        const BrowserRunRecord record{.browser = 0, .owner = test::dead_pid(), .profile = stale};
        test::touch(browser_run_record_path(77));
        test::write_file(browser_run_record_path(77), browser_run_record_json(record));

        auto started = start_browser();
        ASSERT_TRUE(started.has_value()) << started.error();
        EXPECT_FALSE(fs::exists(stale));
        EXPECT_FALSE(fs::exists(browser_run_record_path(77)));
        // Pins the whole start sequence, 1 + 6 commands; a command added to it changes this
        // number.
        EXPECT_EQ(started->devtools.last_command_id, 7u)
            << "its first answer took one command and the card page six";
        // Copied before the move below, as the check for traces comes after the session is gone.
        const pid_t browser = started->process.pid();
        const fs::path profile = started->profile_dir;
        hold_browser_session().session() = std::move(*started);

        close_card_engine();
        EXPECT_FALSE(hold_browser_session().session().has_value());
        expect_no_traces(browser, profile);
    });
}

}  // namespace
}  // namespace tav
