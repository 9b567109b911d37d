/*
 * Tests fetching ffmpeg from a release folder: the checksum list is requested first, then the
 * archive, which is compared with its digest, unpacked and tried out. A local server plays the
 * release folder, and small shell scripts packed into a real tar.xz play the programs. Each script
 * logs its runs, so the tests can tell a program that was installed from one that was also
 * started. The environment and the download source are shared by the whole process, so each test
 * world sets them up and puts them back.
 */
#include "export/ffmpeg_download.h"

#include <algorithm>
#include <cctype>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "export/ffmpeg_source_p.h"
#include "export/probe_tool.h"
#include "platform/process.h"
#include "platform/sha256.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::FixtureResponse;
using test::ScopedEnv;

constexpr const char* archive_name = "ffmpeg-master-latest-linux64-gpl.tar.xz";
// Requests arrive below "/latest" because the test world's release base ends with it.
constexpr const char* archive_target = "/latest/ffmpeg-master-latest-linux64-gpl.tar.xz";
constexpr const char* checksum_target = "/latest/checksums.sha256";
constexpr const char* download_failed =
    "The ffmpeg download failed. Check the internet connection and try again.";
constexpr const char* mismatch = "The ffmpeg download doesn't match the checksum published for it.";
constexpr const char* wont_start = "ffmpeg was downloaded but won't start on this computer.";

void write_program(const fs::path& path, const std::string& script) {
    fs::create_directories(path.parent_path());
    test::write_file(path, script);
    fs::permissions(path, fs::perms(0755));
}

// A program that notes each run in `log` and exits with `code`.
std::string logging_script(const fs::path& log, int code) {
    // `$0` logs the path the program was started by and `$*` its arguments. The script calls
    // nothing but `echo`, which the shell has built in, so it also runs where PATH holds no other
    // tools.
    return "#!/bin/sh\necho \"$0 $*\" >> '" + log.string() + "'\necho version\nexit " +
           std::to_string(code) + "\n";
}

// A home of its own for one fetch: the data folder under a temporary root, a search path of the
// fetched programs' folder and a folder with only curl, tar and xz (so Debian's ffmpeg is not
// found), and the release folder on a fixture server.
class FetchWorld {
  public:
    FetchWorld() {
        // The real tools have to be found before PATH is narrowed below; afterwards only these
        // links lead to them.
        for (const char* tool : {"curl", "tar", "xz"}) {
            fs::create_directories(tools());
            fs::create_symlink(find_program(tool).value(), tools() / tool);
        }
        // The order matters: `ffmpeg_dir()` is asked for the search path only once the data folder
        // points below the temporary root, so nothing lands in the user's own folder.
        data_.emplace("XDG_DATA_HOME", (root() / "data").string());
        path_.emplace("PATH", ffmpeg_dir().string() + ":" + tools().string());
        set_ffmpeg_source({.release_base = server.base() + "/latest"});
    }
    // Runs before the members go, so the source is reset while the server it names still exists.
    ~FetchWorld() { set_ffmpeg_source({}); }
    FetchWorld(const FetchWorld&) = delete;
    FetchWorld& operator=(const FetchWorld&) = delete;

    const fs::path& root() const { return dir_.path(); }
    fs::path tools() const { return root() / "tools"; }
    fs::path runs() const { return root() / "runs.log"; }

    // A tar.xz of the files (path below the archive's root, script).
    std::string archive_of(const std::vector<std::pair<std::string, std::string>>& files) const {
        const fs::path from = root() / "archive-source", made = root() / "made.tar.xz";
        // Emptied on each call, so files from an earlier archive can't slip into this one.
        fs::remove_all(from);
        fs::create_directories(from);
        for (const auto& [path, script] : files)
            write_program(from / path, script);
        // tar is started by its full path, but it looks for xz on PATH itself, which is why xz is
        // among the linked tools.
        const auto run = run_process({.args = {(tools() / "tar").string(), "-cJf", made.string(),
                                               "-C", from.string(), "."}});
        EXPECT_TRUE(run && run->exit_code == 0) << (run ? run->output : run.error());
        return test::read_file(made);
    }

    // The requested paths in the order the server lists them, so a test can check both which files
    // were asked for and which came first.
    std::vector<std::string> targets() const {
        std::vector<std::string> seen;
        for (const test::FixtureRequest& request : server.requests())
            seen.push_back(request.target);
        return seen;
    }

    test::FixtureServer server;

  private:
    // Members are destroyed in reverse order, so PATH and the data folder are restored before the
    // temporary folder is deleted. Those two are optional because their values are known only in
    // the constructor's body.
    test::TempDir dir_;
    ScopedEnv no_proxy_{"no_proxy", "127.0.0.1"};
    std::optional<ScopedEnv> data_;
    std::optional<ScopedEnv> path_;
};

TEST(ProbeTool, OnlyAProgramThatExitsWithZeroCounts) {
    const test::TempDir temp;
    const fs::path log = temp.path() / "runs.log";
    write_program(temp.path() / "works", logging_script(log, 0));
    write_program(temp.path() / "fails", logging_script(log, 1));
    // This script would exit with 0 if it were run, so a false result can come only from its lack
    // of permission to execute.
    test::write_file(temp.path() / "not-runnable", "#!/bin/sh\nexit 0\n");
    const ScopedEnv path("PATH", temp.path().string());

    const struct {
        const char* name;
        bool runs;
    } cases[] = {
        {"works", true},
        {"fails", false},  // prints its version, yet exits with 1
        {"not-runnable", false},
        {"missing", false},
    };
    for (const auto& [name, runs] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(probe_tool(name), runs);
    }
    const std::string works = (temp.path() / "works").string();
    const std::string fails = (temp.path() / "fails").string();
    // One line for each of the two logging programs: each was started once, found through PATH,
    // with `-version` as its only argument.
    EXPECT_EQ(test::read_file(log), works + " -version\n" + fails + " -version\n");
}

TEST(DownloadFfmpeg, EachOutcomeOfTheFetch) {
    enum class Archive { Full, BrokenFfmpeg, NoFfmpeg, NotAnArchive };
    enum class Listing { Plain, BinaryModeCapitals, WrongDigest, OtherNameOnly, Missing };
    struct Case {
        const char* name;
        Archive archive;
        Listing listing;
        int archive_status;
        std::optional<std::string> error;  // none: ffmpeg is fetched
        // Checked after failures too: programs that were unpacked but don't start stay in the
        // folder, while a refused or unreadable archive leaves none there.
        std::vector<std::string> installed;
        bool ran;  // whether a fetched program was run
        std::vector<std::string> targets;
    };
    // The checksum list comes first. When it is missing the archive is never requested, so that
    // case expects the list's path alone.
    const std::vector<std::string> both = {checksum_target, archive_target};
    const Case cases[] = {
        {"ffmpeg and ffprobe three folders down, no ffplay",
         Archive::Full,
         Listing::Plain,
         200,
         std::nullopt,
         {"ffmpeg", "ffprobe"},
         true,
         both},
        {"a binary-mode listing in capitals",
         Archive::Full,
         Listing::BinaryModeCapitals,
         200,
         std::nullopt,
         {"ffmpeg", "ffprobe"},
         true,
         both},
        {"a digest that differs",
         Archive::Full,
         Listing::WrongDigest,
         200,
         mismatch,
         {},
         false,
         both},
        {"no digest for the archive",
         Archive::Full,
         Listing::OtherNameOnly,
         200,
         mismatch,
         {},
         false,
         both},
        {"no checksum file",
         Archive::Full,
         Listing::Missing,
         200,
         download_failed,
         {},
         false,
         {checksum_target}},
        {"no archive", Archive::Full, Listing::Plain, 404, download_failed, {}, false, both},
        {"not an archive",
         Archive::NotAnArchive,
         Listing::Plain,
         200,
         "Couldn't unpack ffmpeg.",
         {},
         false,
         both},
        {"no ffmpeg inside",
         Archive::NoFfmpeg,
         Listing::Plain,
         200,
         wont_start,
         {"ffprobe"},
         false,
         both},
        {"an ffmpeg that fails",
         Archive::BrokenFfmpeg,
         Listing::Plain,
         200,
         wont_start,
         {"ffmpeg", "ffprobe"},
         true,
         both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so programs installed or logged by one case can't change
        // the outcome of the next.
        FetchWorld world;
        const std::string top = "ffmpeg-master-latest-linux64-gpl/";
        const std::string probe = logging_script(world.runs(), 0);
        std::string archive;
        switch (c.archive) {
            case Archive::Full:
            case Archive::BrokenFfmpeg:
                // Both archives are alike except that the broken one's ffmpeg exits with 1, so
                // only the trial run can tell them apart.
                archive = world.archive_of(
                    {{top + "bin/ffmpeg",
                      c.archive == Archive::Full ? probe : logging_script(world.runs(), 1)},
                     {top + "bin/ffprobe", probe},
                     {top + "LICENSE.txt", "GPL"}});
                break;
            case Archive::NoFfmpeg:
                archive = world.archive_of({{top + "bin/ffprobe", probe}});
                break;
            case Archive::NotAnArchive:
                archive = "not a tar.xz at all";
                break;
        }
        // Taken from whatever bytes are served, so the text that is no archive passes the checksum
        // and fails only at unpacking.
        const std::string digest = sha256_hex(archive);
        std::string upper = digest;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        FixtureResponse listing;
        switch (c.listing) {
            case Listing::Plain:
                // Another file's digest stands first, so the line has to be picked by name, not by
                // position.
                listing.body = sha256_hex("other") + "  ffmpeg-master-latest-win64-gpl.zip\n" +
                               digest + "  " + archive_name + "\n";
                break;
            case Listing::BinaryModeCapitals:
                // The asterisk is the binary-mode mark of sha256sum. The capitals and the carriage
                // return must not spoil the match either.
                listing.body = upper + " *" + archive_name + "\r\n";
                break;
            case Listing::WrongDigest:
                listing.body = sha256_hex(archive + "!") + "  " + archive_name + "\n";
                break;
            case Listing::OtherNameOnly:
                // The right digest under a name that merely begins with the archive's: matching by
                // prefix would accept it, and the case expects a refusal.
                listing.body = digest + "  ffmpeg-master-latest-linux64-gpl.tar.xz.old\n";
                break;
            case Listing::Missing:
                listing = {.status = 404, .body = "not found"};
                break;
        }
        world.server.route(checksum_target, listing);
        world.server.route(archive_target, {.status = c.archive_status, .body = archive});

        const std::expected<void, std::string> fetched = download_ffmpeg();

        if (c.error) {
            EXPECT_EQ(fetched, std::unexpected(*c.error));
        } else {
            EXPECT_TRUE(fetched) << fetched.error();
            EXPECT_FALSE(fs::exists(ffmpeg_dir() / "download"));
        }
        // ffplay is in no case's list, so this also checks that it never appears.
        for (const char* program : {"ffmpeg", "ffprobe", "ffplay"}) {
            const bool wanted = std::ranges::find(c.installed, program) != c.installed.end();
            EXPECT_EQ(fs::exists(ffmpeg_dir() / program), wanted) << program;
        }
        // The log comes into being with the first run of a script, so its existence alone tells
        // whether a fetched program was started.
        EXPECT_EQ(fs::exists(world.runs()), c.ran);
        if (c.error == mismatch) {
            EXPECT_FALSE(fs::exists(ffmpeg_dir() / "download" / "part0.tar.xz"))
                << "a refused archive is not kept";
        }
        // The whole list is compared, so a repeated request or a changed order fails as well.
        EXPECT_EQ(world.targets(), c.targets);
    }
}

TEST(DownloadFfmpeg, FetchesAtTheSameTimeDownloadOnceAndARunningFfmpegNone) {
    FetchWorld world;
    // Without ffprobe in the archive the fetch still succeeds: ffmpeg is the program that has to
    // start.
    const std::string archive = world.archive_of(
        {{"ffmpeg-master-latest-linux64-gpl/bin/ffmpeg", logging_script(world.runs(), 0)}});
    world.server.route(checksum_target, {.body = sha256_hex(archive) + "  " + archive_name + "\n"});
    world.server.route(archive_target, {.body = archive});

    // Sized before the threads start, so the references they hold stay valid, and each thread
    // writes only its own element. The results are read after all have joined.
    std::vector<std::expected<void, std::string>> results(3);
    std::vector<std::thread> fetches;
    for (auto& result : results)
        fetches.emplace_back([&result] { result = download_ffmpeg(); });
    for (std::thread& fetch : fetches)
        fetch.join();
    for (const auto& result : results)
        EXPECT_TRUE(result) << result.error();
    // Three fetches at once leave a single pair of requests, so the two that come later must make
    // do with what the first one installed.
    EXPECT_EQ(world.targets(), (std::vector<std::string>{checksum_target, archive_target}));

    EXPECT_TRUE(download_ffmpeg()) << "ffmpeg runs now";
    // Still the two requests from before: the fourth call succeeded without asking the server for
    // anything.
    EXPECT_EQ(world.targets().size(), 2u);
}

}  // namespace
}  // namespace tav
