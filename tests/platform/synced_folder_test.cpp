#include "platform/synced_folder.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

TEST(SyncedFolder, WritesEachFileWholeUnderItsName) {
    test::TempDir dir;
    SyncedFolder folder(dir.path());
    const std::string big(1 << 20, 'x');
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(folder.write("f" + std::to_string(i), big + std::to_string(i)).has_value());
    ASSERT_TRUE(folder.finish().has_value());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(test::read_file(dir.path() / ("f" + std::to_string(i))), big + std::to_string(i));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 8);
}

TEST(SyncedFolder, RefusesAFileThatIsThereAndAFolderThatIsNot) {
    test::TempDir dir;
    test::write_file(dir.path() / "taken", "old");
    SyncedFolder folder(dir.path());
    const auto again = folder.write("taken", "new");
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error(), "Couldn't save " + (dir.path() / "taken").string() + ": File exists.");
    EXPECT_EQ(test::read_file(dir.path() / "taken"), "old");

    SyncedFolder missing(dir.path() / "gone");
    const auto lost = missing.write("f0000.png", "png");
    ASSERT_FALSE(lost.has_value());
    EXPECT_EQ(lost.error(), "Couldn't save " + (dir.path() / "gone" / "f0000.png").string() +
                                ": No such file or directory.");
    EXPECT_FALSE(missing.finish().has_value()) << "a folder that is not there is not synced";
}

}  // namespace
}  // namespace tav
