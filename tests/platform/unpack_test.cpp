#include "platform/unpack.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

void run(std::vector<std::string> args) {
    args.front() = find_program(args.front()).value().string();
    const auto result = run_process({.args = std::move(args)});
    ASSERT_TRUE(result && result->exit_code == 0) << (result ? result->output : result.error());
}

TEST(Unpack, ZipAndTarXzUnpackIntoANewFolderAndTheFileIsFoundDeepInside) {
    test::TempDir temp;
    const fs::path source = temp.path() / "source";
    fs::create_directories(source / "shell-linux64" / "bin");
    test::write_file(source / "shell-linux64" / "bin" / "chrome-headless-shell", "engine");
    test::write_file(source / "readme.txt", "hello");

    run({"python3", "-m", "zipfile", "-c", (temp.path() / "engine.zip").string(),
         (source / "shell-linux64").string(), (source / "readme.txt").string()});
    run({"tar", "-cJf", (temp.path() / "engine.tar.xz").string(), "-C", source.string(), "."});

    for (const auto& [archive, zip] : {std::pair{"engine.zip", true}, {"engine.tar.xz", false}}) {
        SCOPED_TRACE(archive);
        const fs::path into = temp.path() / "out" / archive;
        ASSERT_TRUE(unpack_archive(temp.path() / archive, into, zip));
        const auto found = find_file_in(into, "chrome-headless-shell");
        ASSERT_TRUE(found);
        EXPECT_EQ(test::read_file(*found), "engine");
        EXPECT_TRUE(fs::exists(temp.path() / archive)) << "the archive stays";
    }
}

TEST(Unpack, ABrokenOrMissingArchiveIsAFailure) {
    test::TempDir temp;
    test::write_file(temp.path() / "broken.zip", "PK not really");
    EXPECT_FALSE(unpack_archive(temp.path() / "broken.zip", temp.path() / "a", true));
    EXPECT_FALSE(unpack_archive(temp.path() / "missing.tar.xz", temp.path() / "b", false));
}

TEST(Unpack, AZipFallsBackFromTarToUnzipToPythonAndATarXzHasTarAlone) {
    test::TempDir temp;
    const fs::path source = temp.path() / "source";
    fs::create_directories(source);
    test::write_file(source / "ffmpeg", "program");
    run({"python3", "-m", "zipfile", "-c", (temp.path() / "a.zip").string(),
         (source / "ffmpeg").string()});
    run({"tar", "-cJf", (temp.path() / "a.tar.xz").string(), "-C", source.string(), "."});
    test::write_file(temp.path() / "broken.tar.xz", "not xz");

    const struct {
        const char* name;
        std::vector<std::string> unpackers;  // the ones on the search path
        const char* archive;
        bool unpacked;
        const char* tried;
    } cases[] = {
        {"tar can't read a zip, unzip can",
         {"tar", "unzip", "python3"},
         "a.zip",
         true,
         "tar\nunzip\n"},
        {"without unzip, python3's zipfile", {"tar", "python3"}, "a.zip", true, "tar\npython3\n"},
        {"no unpacker left", {"tar"}, "a.zip", false, "tar\n"},
        {"a tar.xz", {"tar", "unzip", "python3"}, "a.tar.xz", true, "tar\n"},
        {"a broken tar.xz is not tried further",
         {"tar", "unzip", "python3"},
         "broken.tar.xz",
         false,
         "tar\n"},
    };
    int run_number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each unpacker notes its name, then runs Debian's (a search path may hold shims that
        // need more of it); xz is there for tar.
        const std::string run_name = std::to_string(++run_number);
        const fs::path tools = temp.path() / "tools" / run_name, log = tools / "tried.log";
        fs::create_directories(tools);
        fs::create_symlink("/usr/bin/xz", tools / "xz");
        for (const std::string& unpacker : c.unpackers) {
            test::write_file(tools / unpacker, "#!/bin/sh\necho " + unpacker + " >> '" +
                                                   log.string() + "'\nexec /usr/bin/" + unpacker +
                                                   " \"$@\"\n");
            fs::permissions(tools / unpacker, fs::perms(0755));
        }
        const test::ScopedEnv path("PATH", tools.string());
        const fs::path into = temp.path() / "out" / run_name;
        const bool zip = std::string_view(c.archive).ends_with(".zip");
        EXPECT_EQ(unpack_archive(temp.path() / c.archive, into, zip), c.unpacked);
        EXPECT_EQ(test::read_file(log), c.tried);
        EXPECT_EQ(fs::exists(into / "ffmpeg"), c.unpacked);
    }
}

TEST(FindFileIn, SearchesSixLevelsDownMatchesCaseAndSkipsLinkedFolders) {
    test::TempDir temp;
    fs::path six = temp.path(), seven;
    for (int level = 1; level <= 7; ++level) {
        six /= "d";
        six += std::to_string(level);
        if (level == 6) seven = six;
    }
    fs::create_directories(six);
    test::write_file(seven / "at-six", "");  // six folder levels down: found
    test::write_file(six / "at-seven", "");  // seven: beyond the search
    EXPECT_EQ(find_file_in(temp.path(), "at-six"), seven / "at-six");
    EXPECT_FALSE(find_file_in(temp.path(), "at-seven"));
    EXPECT_FALSE(find_file_in(temp.path(), "AT-SIX"));
    EXPECT_FALSE(find_file_in(temp.path(), "d1")) << "a folder is no match";

    test::TempDir other;
    test::write_file(other.path() / "outside", "");
    fs::create_directory_symlink(other.path(), temp.path() / "link");
    EXPECT_FALSE(find_file_in(temp.path(), "outside"));
    EXPECT_FALSE(find_file_in(temp.path() / "missing", "at-six"));
}

}  // namespace
}  // namespace tav
