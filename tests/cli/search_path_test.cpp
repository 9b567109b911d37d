#include "cli/search_path.h"

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

const std::vector<fs::path> user_folders = {"/data/Tavrolin/ffmpeg", "/home/u/.local/bin",
                                            "/home/u/.cargo/bin"};

struct PathCase {
    std::optional<std::string> path;
    std::optional<std::string> expected;
    std::vector<fs::path> candidates = user_folders;
};

TEST(SearchPath, TheFfmpegFolderGoesFirstAndMissingToolFoldersLast) {
    const PathCase cases[] = {
        {std::nullopt, "/data/Tavrolin/ffmpeg:/home/u/.local/bin:/home/u/.cargo/bin"},
        {"/usr/bin:/bin",
         "/data/Tavrolin/ffmpeg:/usr/bin:/bin:/home/u/.local/bin:/home/u/.cargo/bin"},
        // Present already, written with a trailing or doubled '/': kept in its place, no copy.
        {"/usr/bin:/data/Tavrolin/ffmpeg/:/bin",
         "/usr/bin:/data/Tavrolin/ffmpeg/:/bin:/home/u/.local/bin:/home/u/.cargo/bin"},
        {"/home/u//.cargo/bin:/usr/bin:/home/u/.local/bin/",
         "/data/Tavrolin/ffmpeg:/home/u//.cargo/bin:/usr/bin:/home/u/.local/bin/"},
        // Letter case counts, and so does the root.
        {"/usr/bin:/DATA/Tavrolin/ffmpeg",
         "/data/Tavrolin/ffmpeg:/usr/bin:/DATA/Tavrolin/ffmpeg:/home/u/.local/bin:/home/u/"
         ".cargo/bin"},
        {"data/Tavrolin/ffmpeg",
         "/data/Tavrolin/ffmpeg:data/Tavrolin/ffmpeg:/home/u/.local/bin:/home/u/.cargo/bin"},
        // Empty entries (the working folder) stay where they were.
        {"", "/data/Tavrolin/ffmpeg::/home/u/.local/bin:/home/u/.cargo/bin"},
        {"/usr/bin::/bin:",
         "/data/Tavrolin/ffmpeg:/usr/bin::/bin::/home/u/.local/bin:/home/u/.cargo/bin"},
        // A candidate counts the ones added before it.
        {"/usr/bin", "/t:/usr/bin:/x", {"/t", "/t/", "/x", "/x"}},
        // A folder holding ':' can't be written into a PATH: it stays as it was.
        {"/usr/bin", std::nullopt, {"/data/a:b/ffmpeg", "/home/u/.local/bin"}},
        {"/usr/bin:/home/u/.local/bin", std::nullopt, {"/t", "/home/u/.local/bin", "/c:d"}},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path.value_or("(unset)"));
        EXPECT_EQ(search_path_with(c.path, c.candidates), c.expected);
    }
}

TEST(SearchPath, PreparingChangesThisProcesssPath) {
    const test::TempDir temp;
    const test::ScopedEnv data("XDG_DATA_HOME", (temp.path() / "data").string());
    const test::ScopedEnv home("HOME", (temp.path() / "home").string());
    const test::ScopedEnv path("PATH", "/usr/bin:/bin");

    prepare_search_path();
    const std::string home_text = (temp.path() / "home").string();
    EXPECT_EQ(std::string(getenv("PATH")), (temp.path() / "data" / "Tavrolin" / "ffmpeg").string() +
                                               ":/usr/bin:/bin:" + home_text +
                                               "/.local/bin:" + home_text + "/.cargo/bin");
}

}  // namespace
}  // namespace tav
