/*
 * Checks where the program keeps its data, logs and media, and that the folders are created on
 * request. Each test works in a temporary folder, reached through environment variables, project
 * paths or the working directory, so the user's own folders are not touched.
 */
#include "model/data_folder.h"

#include <gtest/gtest.h>

#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

TEST(DataDir, IsAPrivateFolderUnderTheDataHome) {
    test::TempDir temp;
    test::ScopedEnv data_home("XDG_DATA_HOME", (temp.path() / "share").string());
    const fs::path dir = data_dir();
    EXPECT_EQ(dir, temp.path() / "share" / "Tavrolin");
    EXPECT_TRUE(fs::is_directory(dir));
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(test::permissions(dir), 0700u);
}

TEST(DataDir, FallsBackToThePrivateTemporaryFolder) {
    test::TempDir temp;
    // A plain file stands where a parent folder is needed, so the data home cannot be created and
    // the runtime folder has to serve instead.
    test::write_file(temp.path() / "file", "not a folder");
    fs::create_directory(temp.path() / "run");
    fs::permissions(temp.path() / "run", fs::perms::owner_all);
    test::ScopedEnv data_home("XDG_DATA_HOME", (temp.path() / "file" / "share").string());
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", (temp.path() / "run").string());
    EXPECT_EQ(data_dir(), temp.path() / "run" / "Tavrolin");
}

TEST(LogsDir, IsAPrivateFolderInTheDataFolder) {
    test::TempDir temp;
    test::ScopedEnv data_home("XDG_DATA_HOME", (temp.path() / "share").string());
    const fs::path dir = logs_dir();
    EXPECT_EQ(dir, temp.path() / "share" / "Tavrolin" / "logs");
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(test::permissions(dir), 0700u);
}

TEST(MediaFolder, BesideTheProjectOrInTheDataFolder) {
    test::TempDir temp;
    test::ScopedEnv data_home("XDG_DATA_HOME", (temp.path() / "share").string());
    const fs::path w = temp.path() / "work";
    struct Case {
        std::optional<fs::path> project;
        fs::path media;
    };
    // The media folder takes the project's name without its last extension, so
    // archive.final.tavrodoc keeps archive.final. The leading dot of .hidden does not start an
    // extension. The byte \xff is not valid UTF-8 and becomes U+FFFD, and a path ending in a
    // separator has no file name, so the name project is used.
    const Case cases[] = {
        {std::nullopt, temp.path() / "share" / "Tavrolin" / "media"},
        {w / "intro.tavrodoc", w / "intro media"},
        {w / "archive.final.tavrodoc", w / "archive.final media"},
        {w / ".hidden", w / ".hidden media"},
        {w / "notes", w / "notes media"},
        {w / "bad\xff.tavrodoc", w / "bad\uFFFD media"},
        {w / "sub" / "", w / "sub" / "project media"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project.value_or("unsaved").string());
        EXPECT_EQ(media_folder(c.project), c.media);
        EXPECT_TRUE(fs::is_directory(c.media));
    }
}

TEST(MediaFolder, AProjectWithoutAFolderUsesTheCurrentOne) {
    test::TempDir temp;
    // The working directory belongs to the whole process, so it is put back before the checks and
    // before the temporary folder goes out of scope.
    const fs::path before = fs::current_path();
    fs::current_path(temp.path());
    const fs::path media = media_folder(fs::path("talk.tavrodoc"));
    const bool made = fs::is_directory(temp.path() / "talk media");
    fs::current_path(before);
    // The result stays relative, as the project path was.
    EXPECT_EQ(media, fs::path("talk media"));
    EXPECT_TRUE(made);
}

}  // namespace
}  // namespace tav
