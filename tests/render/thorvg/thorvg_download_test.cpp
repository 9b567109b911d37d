// Each download runs in a probe process of its own (the engine slot is filled once per process),
// against a package index served on 127.0.0.1, with wheels made here by python3's zipfile.

#include "render/thorvg/thorvg_download.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/sha256.h"
#include "tests/platform/fixture_server.h"
#include "tests/render/thorvg/thorvg_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

constexpr const char* index_path = "/pypi/thorvg-python/json";
constexpr const char* linux_wheel = "thorvg_python-1.1.2-py3-none-manylinux_2_17_x86_64.whl";
constexpr const char* windows_wheel = "thorvg_python-1.1.2-py3-none-win_amd64.whl";
constexpr const char* debian_programs = "/usr/bin:/bin";

// An engine world with a package index of its own, and folders of programs to search instead of
// the usual ones: none at all, curl alone, curl and unzip (no Python).
class DownloadWorld : public test::EngineWorld {
  public:
    DownloadWorld() {
        fs::create_directories(no_programs);
        for (const auto& [folder, names] :
             {std::pair{curl_only, Lines{"curl"}}, {curl_and_unzip, Lines{"curl", "unzip"}}}) {
            fs::create_directories(folder);
            for (const std::string& name : names)
                fs::create_symlink("/usr/bin/" + name, folder / name);
        }
    }

    // Serves the bytes at /files/NAME and gives their address.
    std::string serve_file(const std::string& name, const std::string& bytes) {
        server.route("/files/" + name, {.body = bytes});
        return server.base() + "/files/" + name;
    }

    // A wheel of the given members (name in the archive, file to take it from), made by Debian's
    // python3; gives its bytes.
    std::string make_wheel(const std::vector<std::pair<std::string, std::string>>& members) const {
        const fs::path wheel = root.path() / "made.whl";
        std::vector<std::string> args = {
            "/usr/bin/python3", "-I", "-c",
            "import sys, zipfile\n"
            "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
            "    for i in range(2, len(sys.argv), 2): z.write(sys.argv[i + 1], sys.argv[i])\n",
            wheel.string()};
        for (const auto& [inside, from] : members) {
            args.push_back(inside);
            args.push_back(from);
        }
        const auto made = run_process({.args = std::move(args)});
        EXPECT_TRUE(made && made->exit_code == 0) << (made ? made->output : made.error());
        return test::read_file(wheel);
    }

    // The index's answer listing the files: name, address, published digest.
    void serve_index(const std::vector<std::array<std::string, 3>>& files) {
        nlohmann::json urls = nlohmann::json::array();
        for (const auto& [name, url, digest] : files)
            urls.push_back({{"filename", name}, {"url", url}, {"digests", {{"sha256", digest}}}});
        server.route(index_path, {.content_type = "application/json",
                                  .body = nlohmann::json{{"urls", urls}}.dump()});
    }

    // A wheel with the members, listed with its true digest as the one Linux wheel after a
    // Windows one.
    void serve_wheel(const std::vector<std::pair<std::string, std::string>>& members) {
        const std::string wheel = make_wheel(members);
        serve_index({{windows_wheel, serve_file("windows.whl", "not for us"), sha256_hex("x")},
                     {linux_wheel, serve_file("linux.whl", wheel), sha256_hex(wheel)}});
    }

    // A wheel holding the engine as thorvg_python/libthorvg.so beside the package's code.
    void serve_engine(const std::string& engine) {
        serve_wheel(
            {{"thorvg_python/__init__.py", code()}, {"thorvg_python/libthorvg.so", engine}});
    }

    // A file for archives to carry besides the engine.
    std::string code() const {
        const fs::path file = root.path() / "init.py";
        test::write_file(file, "# thorvg_python\n");
        return file.string();
    }

    // Runs the probe: a download, then the steps `then`, with `programs` as the search path.
    Lines download(const Lines& then = {}, const std::string& programs = debian_programs) {
        Lines steps = {"download", server.base()};
        steps.insert(steps.end(), then.begin(), then.end());
        return run_probe(std::move(steps), {{"PATH", programs}});
    }

    Lines targets() const {
        Lines seen;
        for (const test::FixtureRequest& request : server.requests())
            seen.push_back(request.target);
        return seen;
    }

    fs::path no_programs = root.path() / "no-programs";
    fs::path curl_only = root.path() / "curl-only";
    fs::path curl_and_unzip = root.path() / "curl-and-unzip";
    test::ScopedEnv no_proxy{"no_proxy", "127.0.0.1"};
    test::FixtureServer server;
};

TEST(ThorvgDownload, AGoodWheelIsCheckedUnpackedSavedAndLoaded) {
    DownloadWorld world;
    world.serve_engine(test::fake_good);
    EXPECT_EQ(world.download({"version"}), (Lines{"ok: 1.12.3", "1.12.3"}));
    EXPECT_EQ(world.targets(), (Lines{index_path, "/files/linux.whl"}));
    EXPECT_TRUE(test::same_bytes(world.engines / "libthorvg-1.so", test::fake_good));
    EXPECT_TRUE(fs::exists(world.engines / "unpacked" / "thorvg_python" / "__init__.py"));
    EXPECT_FALSE(fs::exists(world.engines / "thorvg.whl.zip")) << "gone once the engine is out";
    EXPECT_EQ(test::permissions(world.engines), 0700u);
}

TEST(ThorvgDownload, UnzipUnpacksWhenThereIsNoPython) {
    DownloadWorld world;
    world.serve_engine(test::fake_good);
    EXPECT_EQ(world.download({}, world.curl_and_unzip.string()), (Lines{"ok: 1.12.3"}));
}

TEST(ThorvgDownload, AnEngineAlreadyLoadableStartsNoChild) {
    DownloadWorld world;
    world.serve_engine(test::fake_good);
    const test::ScopedEnv chosen("BRENSO_THORVG", test::fake_good);
    // With no program on the search path, a child could not even start.
    EXPECT_EQ(world.download({}, world.no_programs.string()), (Lines{"ok: 1.12.3"}));
    EXPECT_TRUE(world.server.requests().empty());
}

TEST(ThorvgDownload, EachFailureHasItsSentenceAndLoadsNothing) {
    const struct {
        std::string name;
        std::function<void(DownloadWorld&)> set_up;
        std::string error;
        std::string programs = debian_programs;
    } cases[] = {
        {"no curl", [](DownloadWorld& w) { w.serve_engine(test::fake_good); },
         "curl isn't available: No such file or directory.", "none"},
        {"no index", [](DownloadWorld&) {}, "Couldn't reach PyPI."},
        {"index not JSON",
         [](DownloadWorld& w) { w.server.route(index_path, {.body = "<html>busy</html>"}); },
         "Couldn't reach PyPI."},
        {"no Linux wheel",
         [](DownloadWorld& w) {
             w.serve_index({{windows_wheel, w.serve_file("w.whl", "w"), sha256_hex("w")}});
         },
         "No ThorVG download found for this computer."},
        {"wheel missing",
         [](DownloadWorld& w) {
             w.serve_index({{linux_wheel, w.server.base() + "/files/gone.whl", sha256_hex("")}});
         },
         "The ThorVG download failed."},
        // Plain http only for the test's own 127.0.0.1: this server under another name is refused.
        {"wheel not over https",
         [](DownloadWorld& w) {
             const std::string wheel =
                 w.make_wheel({{"thorvg_python/libthorvg.so", test::fake_good}});
             std::string url = w.serve_file("linux.whl", wheel);
             url.replace(url.find("127.0.0.1"), 9, "localhost");
             w.serve_index({{linux_wheel, url, sha256_hex(wheel)}});
         },
         "The ThorVG download failed."},
        {"no unpacker", [](DownloadWorld& w) { w.serve_engine(test::fake_good); },
         "Couldn't unpack ThorVG (needs Python or unzip).", "curl-only"},
        {"not a zip",
         [](DownloadWorld& w) {
             w.serve_index(
                 {{linux_wheel, w.serve_file("linux.whl", "PK no zip"), sha256_hex("PK no zip")}});
         },
         "Couldn't unpack ThorVG (needs Python or unzip)."},
        {"no engine inside",
         [](DownloadWorld& w) {
             w.serve_wheel({{"thorvg_python/__init__.py", w.code()}});
         },
         "The ThorVG download didn't contain the engine."},
        {"engine beside the package's folder",
         [](DownloadWorld& w) {
             w.serve_wheel({{"libthorvg.so", test::fake_good}});
         },
         "The ThorVG download didn't contain the engine."},
        {"data folder blocked",
         [](DownloadWorld& w) {
             fs::create_directories(w.engines.parent_path().parent_path());
             test::write_file(w.engines.parent_path(), "a file where a folder should be");
             w.serve_engine(test::fake_good);
         },
         "Couldn't create the folder {engines}: Not a directory."},
        {"engine file blocked",
         [](DownloadWorld& w) {
             fs::create_directories(w.engines / "libthorvg-1.so" / "in-the-way");
             w.serve_engine(test::fake_good);
         },
         "Couldn't save {engines}/libthorvg-1.so: Is a directory."},
    };
    for (const auto& [name, set_up, error, programs] : cases) {
        SCOPED_TRACE(name);
        DownloadWorld world;
        set_up(world);
        const std::string search = programs == "none"        ? world.no_programs.string()
                                   : programs == "curl-only" ? world.curl_only.string()
                                                             : programs;
        std::string expected = error;
        if (const std::size_t at = expected.find("{engines}"); at != std::string::npos)
            expected.replace(at, 9, world.engines.string());
        EXPECT_EQ(world.download({"loaded"}, search), (Lines{"error: " + expected, "not loaded"}));
    }
}

TEST(ThorvgDownload, AWheelThatDoesNotMatchItsPublishedDigestIsRefusedBeforeItIsKept) {
    DownloadWorld world;
    const std::string wheel = world.make_wheel({{"thorvg_python/libthorvg.so", test::fake_good}});
    world.serve_index(
        {{linux_wheel, world.serve_file("linux.whl", wheel), sha256_hex(wheel + "x")}});
    EXPECT_EQ(world.download({"loaded"}),
              (Lines{"error: The ThorVG download doesn't match the checksum PyPI published for it.",
                     "not loaded"}));
    EXPECT_FALSE(fs::exists(world.engines / "thorvg.whl.zip"));
    EXPECT_FALSE(fs::exists(world.engines / "unpacked"));
    EXPECT_FALSE(fs::exists(world.engines / "libthorvg-1.so"));
}

TEST(ThorvgDownload, AnEngineThatIsRefusedStaysOnDiskAndTheArchiveIsGone) {
    DownloadWorld world;
    world.serve_engine(test::fake_zero);
    EXPECT_EQ(world.download(), (Lines{"error: ThorVG was downloaded but couldn't be started."}));
    EXPECT_TRUE(test::same_bytes(world.engines / "libthorvg-1.so", test::fake_zero));
    EXPECT_FALSE(fs::exists(world.engines / "thorvg.whl.zip"));
}

TEST(ThorvgDownload, TheEngineFileIsReplacedByANewFileNotOverwrittenInPlace) {
    DownloadWorld world;
    // An engine file that the search refuses; a link to it stands for a process that has it
    // mapped.
    world.place(test::fake_zero, "libthorvg-1.so");
    const fs::path mapped = world.root.path() / "mapped.so";
    fs::create_hard_link(world.engines / "libthorvg-1.so", mapped);
    world.serve_engine(test::fake_good);
    EXPECT_EQ(world.download(), (Lines{"ok: 1.12.3"}));
    EXPECT_TRUE(test::same_bytes(mapped, test::fake_zero));
    EXPECT_TRUE(test::same_bytes(world.engines / "libthorvg-1.so", test::fake_good));
}

TEST(ThorvgDownload, TheEngineIsTheLastMatchingNameInByteOrderWhateverTheListingsOrder) {
    DownloadWorld world;
    // Only the last name in byte order holds a usable engine: picking by the file system's
    // order would most likely take one of the others.
    world.serve_wheel({{"thorvg_python/libthorvg-0.so", test::fake_zero},
                       {"thorvg_python/libthorvg.so", test::fake_zero},
                       {"thorvg_python/libthorvg.so.0", test::fake_zero},
                       {"thorvg_python/libthorvg_capi.so", test::fake_zero},
                       {"thorvg_python/thorvg.so", test::fake_good},
                       {"thorvg_python/thorvg.dll", test::fake_good}});
    EXPECT_EQ(world.download(), (Lines{"ok: 1.12.3"}));
}

TEST(ThorvgDownload, TwoDownloadsAtOnceFetchTheEngineOnce) {
    DownloadWorld world;
    world.serve_engine(test::fake_good);
    // The wheel answers late, so the second download arrives while the first one runs.
    test::FixtureResponse slow{.body = test::read_file(world.root.path() / "made.whl"),
                               .delay = std::chrono::milliseconds(300)};
    world.server.route("/files/linux.whl", slow);
    const Lines steps = {"downloads", world.server.base()};
    EXPECT_EQ(world.run_probe(steps, {{"PATH", debian_programs}}),
              (Lines{"ok: 1.12.3", "ok: 1.12.3"}));
    EXPECT_EQ(world.targets(), (Lines{index_path, "/files/linux.whl"}));
}

}  // namespace
}  // namespace tav
