/*
 * Tests login_task through the desktop autostart entry it writes under a temporary config folder.
 * Each test builds an AutostartWorld, whose place_program puts down a script and names it in
 * APPIMAGE before an entry is created. Entries are checked as text, by desktop-file-validate, and
 * by starting them with gio launch, after which the script's marker file shows the arguments it
 * got. Hand-edited entries then show what a query counts as switched on.
 */
#include "mcp/service/login_task.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ScopedEnv;
using test::TempDir;

// A config folder of the test's own, and APPIMAGE naming the program the entry starts.
struct AutostartWorld {
    // Stays the first member: the initializers below build their paths from it.
    TempDir tmp;
    ScopedEnv config{"XDG_CONFIG_HOME", (tmp.path() / "config").string()};
    ScopedEnv home{"HOME", (tmp.path() / "home").string()};
    std::optional<ScopedEnv> program;

    // A script at folder/prog that writes its arguments to folder/marker.
    fs::path place_program(const std::string& folder) {
        const fs::path dir = tmp.path() / folder;
        fs::create_directories(dir);
        const fs::path script = dir / "prog";
        test::write_file(script, "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/marker\"\n");
        fs::permissions(script, fs::perms::owner_all);
        program.emplace("APPIMAGE", script.string());
        return script;
    }
};

std::string entry_exec_line(const std::string& entry) {
    const std::size_t start = entry.find("\nExec=");
    if (start == std::string::npos) return {};
    // Skips the newline that was matched and stops before the next one; on an unended last line
    // the count is huge and substr cuts it at the end of the text.
    return entry.substr(start + 1, entry.find('\n', start + 1) - start - 1);
}

// Polls for up to 20 s, as the launched script runs on its own and the shell creates the marker
// before echo fills it. Comparing the whole text waits past that empty moment.
bool marker_reads(const fs::path& marker, const std::string& text) {
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (test::read_file(marker) != text) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST(LoginTask, ExecQuotingStartsProgramsUnderAwkwardFolders) {
    struct Case {
        std::string folder;
        std::string exec_tail;  // the Exec line after "Exec=\"{root}/"
    };
    // Two layers of escaping meet here: quoting puts a backslash before a quote, dollar, backtick
    // or backslash, and the entry's string format then doubles each backslash. So $HOME becomes
    // \$HOME and then \\$HOME, and a single backslash ends up as four. Spaces and single quotes
    // need nothing inside the double quotes.
    const std::vector<Case> cases = {
        {"plain", R"(plain/prog" serve)"},
        {"with space", R"(with space/prog" serve)"},
        {"say \"hi\"", R"(say \\"hi\\"/prog" serve)"},
        {"cost $HOME", R"(cost \\$HOME/prog" serve)"},
        {"tick `id`", R"(tick \\`id\\`/prog" serve)"},
        {"back\\slash", R"(back\\\\slash/prog" serve)"},
        {"all \"$`\\ 'x'", R"(all \\"\\$\\`\\\\ 'x'/prog" serve)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // A fresh world for each case, so no entry or marker of an earlier one can satisfy the
        // checks.
        AutostartWorld world;
        const fs::path program = world.place_program(c.folder);
        ASSERT_TRUE(login_task(LoginTaskUse::create));

        const fs::path entry_path = world.tmp.path() / "config/autostart/tavrolin-service.desktop";
        EXPECT_EQ(autostart_entry_path(), entry_path);
        const std::string entry = test::read_file(entry_path);
        // The Exec line is taken from the entry itself, so this pins only the text around it; the
        // next check pins the line.
        EXPECT_EQ(entry, "[Desktop Entry]\nType=Application\nName=Tavrolin service\n" +
                             entry_exec_line(entry) + "\nNoDisplay=true\nTerminal=false\n");
        EXPECT_EQ(entry_exec_line(entry),
                  "Exec=\"" + world.tmp.path().string() + "/" + c.exec_tail);
        EXPECT_TRUE(login_task(LoginTaskUse::query));

        const auto valid = run_process({.args = {"desktop-file-validate", entry_path.string()}});
        ASSERT_TRUE(valid) << valid.error();
        EXPECT_EQ(valid->exit_code, 0) << valid->output;
        // A warning printed with exit code 0 fails the test too.
        EXPECT_EQ(valid->output, "");

        const auto launched = run_process({.args = {"gio", "launch", entry_path.string()},
                                           .extra_env = {{"DISPLAY", ""}},
                                           .timeout = 20s});
        ASSERT_TRUE(launched) << launched.error();
        EXPECT_EQ(launched->exit_code, 0) << launched->output;
        EXPECT_TRUE(marker_reads(program.parent_path() / "marker", "serve\n"));
    }
}

TEST(LoginTask, RefusesPathsTheEntryCantCarry) {
    // A line break, a percent sign, even doubled, and bytes that aren't UTF-8 each make creation
    // fail with no file left behind.
    for (const std::string folder : {"line\nbreak", "100%", "%%", "bad\xff utf"}) {
        SCOPED_TRACE(folder);
        AutostartWorld world;
        world.place_program(folder);
        EXPECT_FALSE(login_task(LoginTaskUse::create));
        EXPECT_FALSE(fs::exists(autostart_entry_path()));
        EXPECT_FALSE(login_task(LoginTaskUse::query));
    }
}

TEST(LoginTask, QueryAndRemove) {
    AutostartWorld world;
    // Nothing there: not set, and removing it counts as done.
    EXPECT_FALSE(login_task(LoginTaskUse::query));
    EXPECT_TRUE(login_task(LoginTaskUse::remove));

    world.place_program("bin");
    ASSERT_TRUE(login_task(LoginTaskUse::create));
    const std::string entry = test::read_file(autostart_entry_path());
    struct Case {
        std::string text;
        bool on;
    };
    // Only a Hidden=true in the [Desktop Entry] group switches the entry off, with spaces around
    // the equals sign and a trailing carriage return allowed. Comments, longer key names and other
    // groups before or after don't count, and the last case is on without an Exec line.
    const std::vector<Case> cases = {
        {entry, true},
        {entry + "Hidden=true\n", false},
        {entry + "Hidden = true\r\n", false},
        {entry + "Hidden=false\n", true},
        {entry + "# Hidden=true\n", true},
        {entry + "X-Hidden=true\n", true},
        {entry + "[Desktop Action off]\nHidden=true\n", true},
        {"[Other]\nHidden=true\n[Desktop Entry]\nType=Application\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::write_file(autostart_entry_path(), c.text);
        EXPECT_EQ(login_task(LoginTaskUse::query), c.on);
    }

    // Creating again switches a hidden entry back on.
    test::write_file(autostart_entry_path(), entry + "Hidden=true\n");
    ASSERT_TRUE(login_task(LoginTaskUse::create));
    // Byte for byte the first entry again, so the added Hidden line is gone.
    EXPECT_EQ(test::read_file(autostart_entry_path()), entry);
    EXPECT_TRUE(login_task(LoginTaskUse::query));

    EXPECT_TRUE(login_task(LoginTaskUse::remove));
    EXPECT_FALSE(fs::exists(autostart_entry_path()));
    EXPECT_FALSE(login_task(LoginTaskUse::query));
    EXPECT_TRUE(login_task(LoginTaskUse::remove));
}

}  // namespace
}  // namespace tav
