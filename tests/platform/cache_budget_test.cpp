/*
 * Checks which cache entries are given up for a budget of count and bytes, and how the bytes at or
 * below a path are counted. The first test is a table: each row's entries become CacheEntry
 * values, and the paths returned are compared with the row's expected names. The second builds a
 * small folder with links that lead out of it.
 */
#include "platform/cache_budget.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

constexpr uintmax_t most = std::numeric_limits<uintmax_t>::max();

// Entries named by a letter, written at the given second; the names of those to delete, sorted.
TEST(EntriesOverBudget, NewestFirstWhileCountAndBytesFit) {
    struct Entry {
        const char* name;
        int written;
        uintmax_t bytes;
    };
    // A budget is a count and then bytes. In "by bytes", d and c take 20 of 25 and b would make
    // 30, so b and a go. In the row after it, a would still fit beside c, yet goes because the
    // newer b did not. With `most`, one more byte would wrap the sum to 0, which mustn't pass for
    // fitting.
    const struct {
        const char* what;
        std::vector<Entry> entries;
        CacheBudget budget;
        std::vector<std::string> over;
    } cases[] = {
        {"all fit", {{"a", 1, 10}, {"b", 2, 10}, {"c", 3, 10}}, {3, 30}, {}},
        {"by count", {{"a", 1, 1}, {"b", 2, 1}, {"c", 3, 1}, {"d", 4, 1}}, {2, 100}, {"a", "b"}},
        {"by bytes", {{"a", 1, 10}, {"b", 2, 10}, {"c", 3, 10}, {"d", 4, 10}}, {9, 25}, {"a", "b"}},
        {"a small old one goes with the rest",
         {{"a", 1, 1}, {"b", 2, 30}, {"c", 3, 10}},
         {9, 25},
         {"a", "b"}},
        {"the newest stays over the bytes", {{"a", 1, 10}, {"d", 4, 50}}, {9, 25}, {"a"}},
        {"the newest stays with no room at all", {{"a", 1, 0}, {"d", 4, 0}}, {0, 0}, {"a"}},
        {"equal times: the smaller name goes first",
         {{"b", 5, 1}, {"a", 5, 1}, {"c", 5, 1}},
         {2, 100},
         {"a"}},
        {"a sum past the largest value", {{"b", 2, 1}, {"c", 3, most}}, {9, most}, {"b"}},
        {"nothing", {}, {0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CacheEntry> entries;
        for (const Entry& e : c.entries) {
            entries.push_back(
                {{std::chrono::system_clock::time_point(std::chrono::seconds(e.written)), e.name},
                 e.bytes});
        }
        std::vector<std::string> over;
        for (const fs::path& path : entries_over_budget(entries, c.budget))
            over.push_back(path.string());
        // The order of the returned paths isn't checked, only which entries go.
        std::ranges::sort(over);
        EXPECT_EQ(over, c.over);
    }
}

// Regular files at any depth count; a link counts as nothing, and neither does what it names.
TEST(BytesAt, TheRegularFilesAtOrBelowAPath) {
    test::TempDir temp;
    const fs::path folder = temp.path() / "card";
    fs::create_directories(folder / "inner");
    test::write_file(folder / "f0000.png", std::string(100, 'x'));
    test::write_file(folder / "inner" / "deep", std::string(20, 'x'));
    test::write_file(temp.path() / "outside", std::string(1000, 'x'));
    fs::create_symlink(temp.path() / "outside", folder / "link");
    // Names the folder above this one, so following it would lead back here again and again.
    fs::create_directory_symlink(temp.path(), folder / "up");

    EXPECT_EQ(bytes_at(folder), 120u);
    EXPECT_EQ(bytes_at(folder / "f0000.png"), 100u);
    EXPECT_EQ(bytes_at(folder / "link"), 0u);
    EXPECT_EQ(bytes_at(temp.path() / "missing"), 0u);
}

}  // namespace
}  // namespace tav
