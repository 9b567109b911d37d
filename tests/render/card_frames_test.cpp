#include "render/card_frames.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav::card_frames_test {
namespace {

namespace fs = std::filesystem;

const Baked still{900, 412, {1800, 824}, 0, 25, 0};

// A data folder of the test's own and an empty frame cache state.
class CardFramesTest : public ::testing::Test {
  protected:
    CardFramesTest() { clear_state(); }
    ~CardFramesTest() override { clear_state(); }

    static void clear_state() {
        with_card_frame_cache([](CardFrameCache& cache) { cache = {}; });
    }

    // A folder for the key in the cache, with meta.json and frame 0 as asked.
    static void write_folder(std::string_view key, bool meta, bool first_frame) {
        fs::create_directories(card_dir(key));
        if (meta) test::write_file(card_dir(key) / "meta.json", write_baked_json(still));
        if (first_frame) test::write_file(card_frame_path(key, 0), "png");
    }

    static bool in_map(std::string_view key) {
        return with_card_frame_cache(
            [&](CardFrameCache& cache) { return cache.frames.contains(key); });
    }

    test::TempDir temp;
    test::ScopedEnv data_home{"XDG_DATA_HOME", temp.path().string()};
    fs::path cache = temp.path() / "Tavrolin" / "web" / "cache";
};

TEST_F(CardFramesTest, FolderAndFrameNames) {
    EXPECT_EQ(card_cache_dir(), cache);
    EXPECT_EQ(card_dir("web:0123456789abcdef"), cache / "0123456789abcdef");
    EXPECT_EQ(card_dir("0123456789abcdef"), cache / "0123456789abcdef");
    EXPECT_EQ(card_dir("web:web:0123456789abcdef"), cache / "0123456789abcdef");
    EXPECT_EQ(card_frame_path("web:0123456789abcdef", 0), cache / "0123456789abcdef/f0000.png");
    EXPECT_EQ(card_frame_path("0123456789abcdef", 42), cache / "0123456789abcdef/f0042.png");
    EXPECT_EQ(card_frame_path("web:0123456789abcdef", 10000),
              cache / "0123456789abcdef/f10000.png");
}

// Only a folder with a readable meta.json and its frame 0 counts as rendered.
TEST_F(CardFramesTest, OnlyAFinishedFolderIsCached) {
    struct Case {
        const char* key;
        bool meta;
        bool first_frame;
        bool cached;
    };
    const Case cases[] = {
        {"web:00000000000000a1", true, true, true},
        {"web:00000000000000a2", true, false, false},
        {"web:00000000000000a3", false, true, false},
        {"web:00000000000000a4", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        write_folder(c.key, c.meta, c.first_frame);
        EXPECT_EQ(read_card_meta(c.key).has_value(), c.cached);
        const std::optional<CardRender> state = load_card_frames(c.key);
        if (c.cached) {
            EXPECT_EQ(state, CardRender(CardReady{still}));
        } else {
            EXPECT_FALSE(state);
        }
        EXPECT_EQ(in_map(c.key), c.cached);
    }

    write_folder("web:00000000000000b1", false, true);
    test::write_file(card_dir("00000000000000b1") / "meta.json", "{\"w\":900.0}");
    EXPECT_FALSE(load_card_frames("web:00000000000000b1")) << "an unreadable record";
    EXPECT_FALSE(load_card_frames("web:00000000000000ff")) << "no folder at all";
}

TEST_F(CardFramesTest, TheMapAnswersBeforeTheDisk) {
    const std::string key = "web:00000000000000c1";
    write_folder(key, true, true);
    set_card_render(key, CardFailed{"The card engine stopped answering."});
    EXPECT_EQ(load_card_frames(key), CardRender(CardFailed{"The card engine stopped answering."}));
    set_card_render(key, CardRendering{});
    EXPECT_EQ(load_card_frames(key), CardRender(CardRendering{}));
    set_card_render("web:00000000000000c2", CardRendering{});
    EXPECT_EQ(load_card_frames("web:00000000000000c2"), CardRender(CardRendering{}));
}

// A Ready card whose frames went from the disk (evicted, also by another run) is forgotten, so
// the caller renders it again rather than showing a blank card until the program restarts.
TEST_F(CardFramesTest, AReadyCardWhoseFramesWentIsRenderedAgain) {
    const std::string key = "web:00000000000000d1";
    write_folder(key, true, true);
    ASSERT_EQ(load_card_frames(key), CardRender(CardReady{still}));
    fs::remove_all(card_dir(key));
    EXPECT_FALSE(load_card_frames(key));
    EXPECT_FALSE(in_map(key));

    set_card_render("web:00000000000000d2", CardReady{still});
    EXPECT_FALSE(load_card_frames("web:00000000000000d2")) << "Ready without any folder";

    write_folder(key, true, true);
    EXPECT_EQ(load_card_frames(key), CardRender(CardReady{still})) << "the new render is found";
}

TEST_F(CardFramesTest, ForgettingFailedRendersKeepsTheRestAndTheWantedMap) {
    set_card_render("web:00000000000000e1", CardFailed{"No frame"});
    set_card_render("web:00000000000000e2", CardRendering{});
    set_card_render("web:00000000000000e3", CardReady{still});
    set_card_render("web:00000000000000e4", CardFailed{"No picture"});
    with_card_frame_cache([](CardFrameCache& cache) { cache.wanted[5] = "web:00000000000000e1"; });

    forget_failed_card_renders();
    with_card_frame_cache([](CardFrameCache& cache) {
        std::vector<std::string> keys;
        for (const auto& [key, state] : cache.frames)
            keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"web:00000000000000e2", "web:00000000000000e3"}));
        EXPECT_EQ(cache.frames.at("web:00000000000000e2"), CardRender(CardRendering{}));
        EXPECT_EQ(cache.wanted.at(5), "web:00000000000000e1");
    });
}

// The cache's entries, sorted by name.
std::vector<std::string> entry_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// `count` folders e000, e001, ... written one second apart in that order, from `start`.
std::vector<std::string> make_entries(const fs::path& folder, int count, time_t start) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(fmt::format("e{:03}", i));
        fs::create_directories(folder / names.back());
        test::write_file(folder / names.back() / "f0000.png", "png");
        test::set_written_at(folder / names.back(), start + i);
    }
    return names;
}

// Beyond 300 entries the oldest go, whatever they are; equal times go by path.
TEST_F(CardFramesTest, EvictionKeepsTheNewest300) {
    constexpr time_t start = 1'700'000'000;
    std::vector<std::string> kept = make_entries(cache, 299, start);
    // Six older ones, three at each of two times: "b.part" is a render's folder, "loose" a plain
    // file. Five go: the first three, then "d" and "loose"; "z" stays.
    for (const char* name : {"a", "b.part", "c", "d", "z"})
        fs::create_directories(cache / name);
    test::write_file(cache / "b.part" / "f0000.png", "png");
    test::write_file(cache / "loose", "x");
    for (const char* name : {"a", "b.part", "c"})
        test::set_written_at(cache / name, start - 20);
    for (const char* name : {"z", "loose", "d"})
        test::set_written_at(cache / name, start - 10);

    ASSERT_EQ(entry_names(cache).size(), 305u);
    evict_card_cache();
    kept.push_back("z");
    std::ranges::sort(kept);
    EXPECT_EQ(entry_names(cache), kept);
}

// Within 300 entries, the newest are kept while their files add up to the limit; the newest stays
// even alone over it.
TEST_F(CardFramesTest, EvictionKeepsTheNewestWithinTheByteLimit) {
    const struct {
        const char* what;
        std::vector<int> sizes;  // one folder each, e000 the oldest
        uintmax_t limit;
        std::vector<std::string> kept;
    } cases[] = {
        {"all fit", {100, 100, 100}, 300, {"e000", "e001", "e002"}},
        {"the oldest go", {100, 100, 100, 100}, 250, {"e002", "e003"}},
        {"the newest alone over", {10, 500}, 250, {"e001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(cache);
        const std::vector<std::string> names =
            make_entries(cache, static_cast<int>(c.sizes.size()), 1'700'000'000);
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Frames split over two files, so the folder's bytes are what counts.
            const auto half = static_cast<std::size_t>(c.sizes[i] / 2);
            test::write_file(cache / names[i] / "f0000.png", std::string(half, 'x'));
            test::write_file(cache / names[i] / "f0001.png", std::string(half, 'x'));
            test::set_written_at(cache / names[i], 1'700'000'000 + static_cast<time_t>(i));
        }
        evict_card_cache(c.limit);
        EXPECT_EQ(entry_names(cache), c.kept);
    }
}

// Work folders of renders whose process is gone are removed, however recently they were written;
// those of running renders (this process, here) stay, and neither counts toward the limits.
TEST_F(CardFramesTest, EvictionSweepsWorkFoldersOfRendersThatAreGone) {
    constexpr std::string_view key = "web:00000000000000e1";
    const std::string dead = std::to_string(test::dead_pid());
    const struct {
        std::string name;
        std::chrono::seconds age;
        bool kept;
    } cases[] = {
        {"00000000000000e1.part-" + dead, std::chrono::minutes(5), false},
        {"00000000000000e2.part-" + dead, std::chrono::seconds(0), false},
        {card_dir(card_work_source(key)).filename().string(), std::chrono::hours(5), true},
    };
    std::vector<std::string> kept = make_entries(cache, 2, 1'700'000'000);
    for (const auto& c : cases) {
        fs::create_directories(cache / c.name);
        test::write_file(cache / c.name / "f0000.png", std::string(1000, 'x'));
        test::set_changed_ago(cache / c.name, c.age);
        if (c.kept) kept.push_back(c.name);
    }
    // Named like a work folder but for the process id: an entry like any other, and the oldest.
    fs::create_directories(cache / "00000000000000e3.part-x");
    test::write_file(cache / "00000000000000e3.part-x" / "f0000.png", "x");
    test::set_written_at(cache / "00000000000000e3.part-x", 1'600'000'000);

    evict_card_cache(2 * 3);  // just the two finished folders, 3 bytes each
    std::ranges::sort(kept);
    EXPECT_EQ(entry_names(cache), kept);
}

TEST_F(CardFramesTest, EvictionLeaves300EntriesAlone) {
    std::vector<std::string> names = make_entries(cache, 300, 1'600'000'000);
    evict_card_cache();
    EXPECT_EQ(entry_names(cache), names);
    fs::remove_all(cache);
    evict_card_cache();  // a missing folder is nothing to do
    EXPECT_FALSE(fs::exists(cache));
}

}  // namespace
}  // namespace tav::card_frames_test
