/*
 * Checks how cached sound files are named and which of them evict_mix_cache deletes. Each test
 * works in its own temporary folder, fills it with files of chosen sizes and times, evicts once
 * and compares the names that are left. Times are set explicitly, since eviction goes by age and
 * files written in quick succession could get equal times.
 */
#include "sound/mix_cache.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

TEST(MixCache, Names) {
    test::TempDir temp;
    test::ScopedEnv data_home("XDG_DATA_HOME", temp.path().string());
    const fs::path folder = temp.path() / "Tavrolin" / "mix";
    // The folder follows XDG_DATA_HOME. Keys become 16 lowercase hex digits padded with zeros, as
    // 0xff shows, and asking for a path creates nothing on disk.
    EXPECT_EQ(mix_cache_dir(), folder);
    EXPECT_EQ(mix_file_path(0x8fe9f2d29cac6fd0), folder / "mix-8fe9f2d29cac6fd0.wav");
    EXPECT_EQ(effects_file_path(0xff), folder / "sfx-00000000000000ff.wav");
    EXPECT_FALSE(fs::exists(folder));
}

// Files are kept newest first while they fit the limit; from the first that does not, every
// older one goes. The newest stays even alone over the limit.
TEST(MixCache, KeepsTheNewestWithinTheLimit) {
    const std::string a = "mix-000000000000000a.wav", b = "sfx-000000000000000a.wav",
                      c = "mix-000000000000000c.wav", d = "mix-000000000000000d.wav";
    // In "a small old file goes with the rest", c takes 10 of 25 and b would make it 40, so b
    // goes. File a would still fit with its 1 byte, but it is older than b and goes too.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, int>> files;  // name, size; oldest first
        uintmax_t limit;
        std::vector<std::string> kept;
    } cases[] = {
        {"all fit", {{a, 10}, {b, 10}, {c, 10}}, 30, {a, c, b}},
        {"oldest go", {{a, 10}, {b, 10}, {c, 10}, {d, 10}}, 25, {c, d}},
        {"a small old file goes with the rest", {{a, 1}, {b, 30}, {c, 10}}, 25, {c}},
        {"newest over the limit", {{a, 10}, {d, 50}}, 25, {d}},
        {"empty files", {{a, 0}, {b, 0}}, 0, {a, b}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        test::TempDir temp;
        time_t when = 1'000'000;
        for (const auto& [name, size] : t.files) {
            test::write_file(temp.path() / name, std::string(static_cast<std::size_t>(size), 'x'));
            // The first file gets 1,000,010 and each later one 10 more, which makes the list run
            // from oldest to newest.
            test::set_written_at(temp.path() / name, when += 10);
        }
        evict_mix_cache(temp.path(), t.limit);
        EXPECT_EQ(test::names_in(temp.path()), std::set<std::string>(t.kept.begin(), t.kept.end()));
    }
}

// Equal times are ordered by name; entries that are not cache files are never counted or
// deleted, but for temporaries of writers that died.
TEST(MixCache, LeavesOtherEntries) {
    test::TempDir temp;
    const fs::path folder = temp.path();
    const std::string dead =
        fmt::format(".mix-0000000000000001.wav.tmp-{}-{:016x}", test::dead_pid(), 7);
    // This name carries the test's own process id, so its writer is still running. Both
    // temporaries are given the same age below, which leaves the process id to decide.
    const std::string live = fmt::format(".mix-0000000000000002.wav.tmp-{}-{:016x}", getpid(), 7);
    // At 100 bytes each, these would break the limit of 5 at once if they were counted. Uppercase
    // digits, a short key or a further suffix each keep a name from being a cache file.
    const std::vector<std::string> others = {"notes.txt", "mix-ABCDEF0123456789.wav",
                                             "mix-0123.wav", "mix-0123456789abcdef.wav.part", live};
    for (const std::string& name : others)
        test::write_file(folder / name, std::string(100, 'x'));
    fs::create_directory(folder / "mix-0000000000000003.wav");
    test::write_file(folder / dead, "x");
    test::set_changed_ago(folder / dead, std::chrono::minutes(5));
    test::set_changed_ago(folder / live, std::chrono::minutes(5));
    // Two files of 5 bytes with the same time, of which the limit lets one stay. The greater name
    // counts as the newer, so the one ending in 5 is kept.
    for (const char* name : {"mix-0000000000000005.wav", "mix-0000000000000004.wav"}) {
        test::write_file(folder / name, "12345");
        test::set_written_at(folder / name, 2'000'000);
    }

    evict_mix_cache(folder, 5);
    std::set<std::string> expected(others.begin(), others.end());
    expected.insert("mix-0000000000000003.wav");
    expected.insert("mix-0000000000000005.wav");
    EXPECT_EQ(test::names_in(folder), expected);
}

TEST(MixCache, MissingFolder) {
    test::TempDir temp;
    evict_mix_cache(temp.path() / "none", 0);
    EXPECT_FALSE(fs::exists(temp.path() / "none"));
}

}  // namespace
}  // namespace tav
