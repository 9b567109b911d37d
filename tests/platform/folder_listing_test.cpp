#include "platform/folder_listing.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

TEST(FolderEntryTimes, FilesFoldersAndLinksOneLevelDownWithTheirOwnTimes) {
    test::TempDir temp;
    const fs::path folder = temp.path() / "listed";
    fs::create_directories(folder / "sub");
    test::write_file(folder / "sub" / "inner", "not listed: one level only");
    test::write_file(folder / "file", "x");
    fs::create_symlink(temp.path() / "missing", folder / "dangling");
    test::set_written_at(folder / "file", 1'000'000'000);
    test::set_written_at(folder / "sub", 1'000'000'100);
    test::set_written_at(folder / "dangling", 1'000'000'200);

    std::vector<FolderEntryTime> entries = folder_entry_times(folder);
    std::ranges::sort(entries, {}, &FolderEntryTime::path);
    ASSERT_EQ(entries.size(), 3u);
    const auto at = [](long seconds) {
        return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    };
    EXPECT_EQ(entries[0].path, folder / "dangling");
    EXPECT_EQ(entries[0].written, at(1'000'000'200));
    EXPECT_EQ(entries[1].path, folder / "file");
    EXPECT_EQ(entries[1].written, at(1'000'000'000));
    EXPECT_EQ(entries[2].path, folder / "sub");
    EXPECT_EQ(entries[2].written, at(1'000'000'100));
}

TEST(FolderEntryTimes, EmptyOrMissingFolderHasNoEntries) {
    test::TempDir temp;
    EXPECT_TRUE(folder_entry_times(temp.path()).empty());
    EXPECT_TRUE(folder_entry_times(temp.path() / "missing").empty());
    test::write_file(temp.path() / "plain", "x");
    EXPECT_TRUE(folder_entry_times(temp.path() / "plain").empty()) << "a file is no folder";
}

}  // namespace
}  // namespace tav
