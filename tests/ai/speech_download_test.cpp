#include "ai/speech_download.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/install_log.h"
#include "ai/speech_source_p.h"
#include "tests/ai/tar_archive.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::FixtureResponse;
using test::ScopedEnv;

constexpr const char* download_failed =
    "The download failed. Check the internet connection and try again.";
constexpr const char* unpack_failed = "Couldn't unpack the download.";

// The files of a folder tree, each as "path" (a folder ends in "/", a link is "path -> target").
std::vector<std::string> tree(const fs::path& folder) {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink()) {
            name += " -> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            name += "/";
        }
        found.push_back(name);
    }
    std::ranges::sort(found);
    return found;
}

// A machine for the downloads: the data folder under a temporary root, the release base on a
// fixture server, and archives made by Python's tarfile (tar_archive.h).
class DownloadWorld {
  public:
    DownloadWorld() { set_speech_source({.release_base = server.base()}); }
    ~DownloadWorld() { set_speech_source({}); }
    DownloadWorld(const DownloadWorld&) = delete;
    DownloadWorld& operator=(const DownloadWorld&) = delete;

    const fs::path& root() const { return dir_.path(); }

    InstallLog open_log() const {
        auto log = open_install_log();
        EXPECT_TRUE(log.has_value()) << log.error();
        return std::move(*log);
    }
    std::string log_text() const {
        return test::read_file(root() / "data/Tavrolin/ai/install.log");
    }

    void archive(const fs::path& path, const std::string& members) const {
        test::make_tar_bz2(path, members);
    }

    test::FixtureServer server;

  private:
    test::TempDir dir_;
    ScopedEnv data_{"XDG_DATA_HOME", (dir_.path() / "data").string()};
    ScopedEnv no_proxy_{"no_proxy", "127.0.0.1"};
};

TEST(CurlDownload, KeepsOnlyAWholeDownload) {
    DownloadWorld world;
    world.server.route("/tts-models/voice.tar.bz2", {.body = "voice bytes"});
    world.server.route("/tts-models/broken", {.status = 500, .body = "half"});
    const InstallLog log = world.open_log();
    const fs::path file = world.root() / "voice.tar.bz2";
    const struct {
        const char* name;
        std::string url;
        const char* error;  // none: the file holds the body
    } cases[] = {
        {"found", tts_model_url("voice.tar.bz2"), nullptr},
        {"missing", tts_model_url("missing.tar.bz2"), download_failed},
        {"server error", tts_model_url("broken"), download_failed},
        // Plain http serves only the test's own 127.0.0.1 base.
        {"plain http elsewhere", "http://localhost:1/tts-models/voice.tar.bz2", download_failed},
    };
    for (const auto& [name, url, error] : cases) {
        SCOPED_TRACE(name);
        test::write_file(file, "old");
        const auto got = curl_download(url, file, log);
        if (error) {
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error(), error);
            EXPECT_EQ(test::read_file(file), "old");
        } else {
            ASSERT_TRUE(got) << got.error();
            EXPECT_EQ(test::read_file(file), "voice bytes");
        }
        EXPECT_EQ(tree(world.root()),
                  (std::vector<std::string>{"data/", "data/Tavrolin/", "data/Tavrolin/ai/",
                                            "data/Tavrolin/ai/install.log", "voice.tar.bz2"}));
        EXPECT_TRUE(world.log_text().ends_with("Downloading " + url + "\n"));
    }
    // A server error is tried three times more.
    EXPECT_EQ(std::ranges::count(world.server.requests(), std::string("/tts-models/broken"),
                                 &test::FixtureRequest::target),
              4);
}

TEST(CurlDownload, ReleaseAddresses) {
    EXPECT_TRUE(SpeechSource{}.release_base.starts_with("https://"));
    const DownloadWorld world;
    EXPECT_EQ(tts_model_url("lexicon-en-us.txt"),
              world.server.base() + "/tts-models/lexicon-en-us.txt");
#if defined(__x86_64__)
    EXPECT_EQ(speech_program_url(),
              world.server.base() + "/v2.0.2/sherpa-onnx-v2.0.2-linux-x64-shared.tar.bz2");
#endif
}

TEST(CurlDownload, NoCurlIsSaid) {
    const DownloadWorld world;
    const ScopedEnv path("PATH", (world.root() / "nothing").string());
    const auto got =
        curl_download(tts_model_url("voice.tar.bz2"), world.root() / "v", world.open_log());
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), "curl isn't available: No such file or directory.");
    EXPECT_FALSE(fs::exists(world.root() / "v"));
}

TEST(UntarBz2, MovesOnlyRegularFilesAndFoldersOut) {
    const DownloadWorld world;
    const fs::path archive = world.root() / "runtime.tar.bz2";
    world.archive(archive, R"([
        ("stem", "dir", ""),
        ("stem/bin", "dir", ""),
        ("stem/bin/sherpa-onnx-offline-tts", "program", "#!/bin/sh\n"),
        ("stem/lib/libsherpa.so", "file", "library"),
        ("stem/lib/passwd", "link", "/etc/passwd"),
    ])");
    const fs::path folder = world.root() / "download/inner";
    ASSERT_TRUE(untar_bz2(archive, folder));
    EXPECT_EQ(tree(folder),
              (std::vector<std::string>{"stem/", "stem/bin/", "stem/bin/sherpa-onnx-offline-tts",
                                        "stem/lib/", "stem/lib/libsherpa.so"}));
    EXPECT_EQ(test::read_file(folder / "stem/lib/libsherpa.so"), "library");
    EXPECT_NE(fs::status(folder / "stem/bin/sherpa-onnx-offline-tts").permissions() &
                  fs::perms::owner_exec,
              fs::perms::none);
}

TEST(UntarBz2, EachFailureLeavesNothingBehind) {
    const struct {
        const char* name;
        const char* members;  // none: not an archive at all
        bool planted_link;    // the folder already holds "stem" as a link elsewhere
    } cases[] = {
        {"broken archive", nullptr, false},
        {"a member outside", R"([("stem/a", "file", "a"), ("../x", "file", "x")])", false},
        {"a link in the folder", R"([("stem/a", "file", "a")])", true},
        // tar takes a hard link's target inside the folder, where no such file is.
        {"a hard link outside", R"([("stem/h", "hardlink", "/etc/hostname")])", false},
        {"a hard link upwards", R"([("stem/h", "hardlink", "../../x")])", false},
        {"a member through a link",
         R"([("stem/l", "link", "ELSEWHERE"), ("stem/l/a", "file", "a")])", false},
    };
    for (const auto& [name, members, planted_link] : cases) {
        SCOPED_TRACE(name);
        const DownloadWorld world;
        const fs::path archive = world.root() / "voice.tar.bz2";
        const fs::path folder = world.root() / "download";
        const fs::path elsewhere = world.root() / "elsewhere";
        fs::create_directories(folder);
        fs::create_directories(elsewhere);
        if (members) {
            std::string text = members;
            if (const std::size_t at = text.find("ELSEWHERE"); at != text.npos)
                text.replace(at, 9, elsewhere.string());
            world.archive(archive, text);
        } else {
            test::write_file(archive, "BZh91AY&SY not really");
        }
        if (planted_link) fs::create_directory_symlink(elsewhere, folder / "stem");

        const auto got = untar_bz2(archive, folder);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), unpack_failed);
        EXPECT_EQ(tree(folder), planted_link
                                    ? std::vector<std::string>{"stem -> " + elsewhere.string()}
                                    : std::vector<std::string>{});
        EXPECT_TRUE(fs::is_empty(elsewhere));
        EXPECT_FALSE(fs::exists(world.root() / "x"));
    }
}

}  // namespace
}  // namespace tav
