#include "platform/unpack.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/process.h"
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

TEST(FindFileIn, SearchesSixLevelsDownMatchesCaseAndSkipsLinkedFolders) {
    test::TempDir temp;
    fs::path six = temp.path(), seven;
    for (int level = 1; level <= 7; ++level) {
        six /= "d" + std::to_string(level);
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
