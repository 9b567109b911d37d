// The engine slot is filled once per process: every case runs in a probe process of its own.

#include "render/thorvg/thorvg_slot.h"

#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/time_limit.h"
#include "tests/render/thorvg/thorvg_fixture.h"

namespace tav {
namespace {

using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

class ThorvgSlot : public ::testing::Test, public test::EngineWorld {
  protected:
    std::string picture() const {
        const std::filesystem::path file = root.path() / "clip.lot";
        test::write_file(file, test::fake_picture(120, 80, 90, 3));
        return file.string();
    }
};

TEST_F(ThorvgSlot, TheFirstSearchTakesTheFirstCandidateThatLoads) {
    const std::string folder = root.path().string();
    const std::string missing = (root.path() / "missing.so").string();
    const struct {
        std::optional<std::string> chosen;                      // BRENSO_THORVG
        std::vector<std::pair<std::string, std::string>> data;  // engine, name in the data folder
        std::string version;
    } cases[] = {
        {test::fake_good, {}, "1.12.3"},
        {test::fake_good, {{test::fake_one, "libthorvg-1.so"}}, "1.12.3"},
        // A chosen file that does not load falls through to the data folder.
        {test::fake_zero, {{test::fake_one, "libthorvg-1.so"}}, "1.0.0"},
        {test::fake_no_paint_rel, {{test::fake_one, "libthorvg-1.so"}}, "1.0.0"},
        {test::fake_init_fails, {{test::fake_one, "libthorvg-1.so"}}, "1.0.0"},
        {folder, {{test::fake_one, "libthorvg-1.so"}}, "1.0.0"},
        {"", {{test::fake_one, "libthorvg-1.so"}}, "1.0.0"},
        {missing, {{test::fake_one, "libthorvg-1.so"}}, "1.0.0"},
        {"\xff.so", {{test::fake_one, "libthorvg-1.so"}}, "1.0.0"},
        // The data folder's names in order; a refused one is passed over, a later one not tried.
        {std::nullopt,
         {{test::fake_zero, "libthorvg-1.so"},
          {test::fake_one, "libthorvg.so.1"},
          {test::fake_good, "libthorvg.so"}},
         "1.0.0"},
        {std::nullopt, {{test::fake_good, "libthorvg.so"}}, "1.12.3"},
    };
    for (const auto& [chosen, data, version] : cases) {
        SCOPED_TRACE(chosen.value_or("(unset)"));
        std::filesystem::remove_all(engines);
        for (const auto& [engine, name] : data)
            place(engine, name);
        const test::ScopedEnv env("BRENSO_THORVG", chosen);
        EXPECT_EQ(run_probe({"version", "loaded"}), (Lines{version, "loaded"}));
    }
}

TEST_F(ThorvgSlot, AnEmptySlotStaysEmptyUntilEnsureSearchesAgain) {
    const std::string file = picture();
    EXPECT_EQ(
        run_probe({"version",       "loaded",  "render", file,     "probe", file,     "place",
                   test::fake_good, "version", "loaded", "render", file,    "ensure", "version",
                   "loaded",        "render",  file,     "probe",  file,    "ensure"}),
        (Lines{"none", "not loaded", "none", "none", "placed", "none", "not loaded", "none", "true",
               "1.12.3", "loaded", "rendered", "120 80 90 3", "true"}));
}

TEST_F(ThorvgSlot, ALoadedEngineIsNeverSwapped) {
    place(test::fake_one, "libthorvg-1.so");
    EXPECT_EQ(run_probe({"version", "place", test::fake_good, "ensure", "version"}),
              (Lines{"1.0.0", "placed", "true", "1.0.0"}));
}

// A file's first use runs in the check program; only a file that passed is loaded here after that.
// One that crashed its check is never loaded here, however often it is asked for, and a FIFO is
// not opened at all (the stand-in engine would wait on it for good).
TEST_F(ThorvgSlot, OnlyFilesThatPassedTheirCheckAreLoadedHere) {
    const test::ScopedEnv env("BRENSO_THORVG", test::fake_good);
    const std::string good = picture();
    const std::string crash = (root.path() / "crash.svg").string();
    test::write_file(crash, "fake-vector crash");
    const std::string fifo = (root.path() / "fifo.json").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string& engine = test::fake_good;
    test::within(20s, [&] {
        EXPECT_EQ(run_probe({"render", good,   "loads",  engine, "render", good,  "probe",  good,
                             "loads",  engine, "render", crash,  "probe",  crash, "render", crash,
                             "loads",  engine, "render", fifo,   "probe",  fifo}),
                  (Lines{"rendered", "0 loads", "rendered", "120 80 90 3", "2 loads", "none",
                         "none", "none", "2 loads", "none", "none"}));
    });
}

TEST_F(ThorvgSlot, ThreadsRenderingAtOnceUseTheEngineOneAtATime) {
    const test::ScopedEnv env("BRENSO_THORVG", test::fake_good);
    EXPECT_EQ(run_probe({"renders-at-once", picture(), test::fake_good}),
              (Lines{"200 rendered, 0 overlaps"}));
}

}  // namespace
}  // namespace tav
