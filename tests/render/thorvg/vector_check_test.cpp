// The check program on the stand-in engine, which can crash, spin or take all the memory it gets,
// as a third party's engine may on a hostile file.
#include "render/thorvg/vector_check_p.h"

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/build_tree.h"
#include "tests/platform/time_limit.h"
#include "tests/render/thorvg/thorvg_fixture.h"

namespace tav {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t mebibyte = std::size_t{1} << 20;

// Whether this process has a child left, a zombie included.
bool any_child_left() {
    siginfo_t info{};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

class VectorCheck : public ::testing::Test {
  protected:
    VectorCheckRequest request(const std::string& text, std::uint32_t width = 4,
                               std::uint32_t height = 2) const {
        const std::filesystem::path file = temp.path() / "picture.svg";
        test::write_file(file, text);
        return {.engine = test::fake_good, .file = file.string(), .width = width, .height = height};
    }

    test::TempDir temp;
    const VectorCheckLimits limits{
        .program = TAV_VECTOR_CHECK, .time = 3s, .memory = 64 * mebibyte};
};

TEST_F(VectorCheck, AFileThatPassesBringsBackItsProbeAndFrame) {
    const auto run = run_vector_check(request(test::fake_picture(120, 80, 90, 3)), limits);
    ASSERT_TRUE(run) << run.error();
    ASSERT_TRUE(run->info);
    EXPECT_EQ(run->info->width, 120);
    EXPECT_EQ(run->info->height, 80);
    EXPECT_EQ(run->info->frames, 90);
    EXPECT_EQ(run->info->duration, 3);
    // The stand-in marks the frame drawn in the first pixel; the rest of the left half is red.
    ASSERT_EQ(run->pixels.size(), 4u * 2 * 4);
    EXPECT_EQ(std::vector<std::uint8_t>(run->pixels.begin() + 4, run->pixels.begin() + 8),
              (std::vector<std::uint8_t>{255, 0, 0, 128}));

    // A probe brings back the probe alone, its frame drawn all the same.
    const auto probe = run_vector_check(request(test::fake_picture(64, 32, 0, 0), 0, 0), limits);
    ASSERT_TRUE(probe && probe->info);
    EXPECT_EQ(probe->info->width, 64);
    EXPECT_TRUE(probe->pixels.empty());
    EXPECT_FALSE(any_child_left());
}

TEST_F(VectorCheck, AHostileFileEndsOnlyTheCheck) {
    // How a crash or a lack of memory ends the check depends on the build (a sanitizer turns
    // them into an exit, after a report that may outlast the check's time); that it gives no
    // answer does not. A check that never ends is ended when its time is up.
    const struct {
        std::string text;
        bool spins;
    } cases[] = {
        {"fake-vector crash", false},
        {"fake-vector spin", true},
        {"fake-vector hog", false},
        {"<svg>not for this engine</svg>", false},
    };
    test::within(20s, [&] {
        for (const auto& [text, spins] : cases) {
            SCOPED_TRACE(text);
            const auto start = std::chrono::steady_clock::now();
            const auto run = run_vector_check(request(text), limits);
            ASSERT_TRUE(run) << run.error();
            EXPECT_FALSE(run->info);
            EXPECT_TRUE(run->pixels.empty());
            EXPECT_NE(run->exit.exit_code, 0);
            if (spins) {
                EXPECT_TRUE(run->timed_out);
            }
            EXPECT_LT(std::chrono::steady_clock::now() - start, limits.time + 3s);
            // The memory limit counts from what the check held when it started; unbounded, the
            // hog would take all the machine has.
            EXPECT_LT(run->exit.peak_memory, 2 * limits.memory);
            if (text == "fake-vector hog") {
                EXPECT_GT(run->exit.peak_memory, limits.memory / 2);
            }
            EXPECT_FALSE(any_child_left());
        }
    });
}

TEST_F(VectorCheck, AnEngineThatWillNotLoadIsNoAnswer) {
    VectorCheckRequest asked = request(test::fake_picture(10, 10, 0, 0));
    for (const std::string& engine : {test::fake_zero, (temp.path() / "missing.so").string()}) {
        asked.engine = engine;
        const auto run = run_vector_check(asked, limits);
        ASSERT_TRUE(run) << run.error();
        EXPECT_FALSE(run->info);
        EXPECT_EQ(run->exit.exit_code, 2);
    }
}

TEST_F(VectorCheck, AMissingCheckProgramCannotStart) {
    VectorCheckLimits missing = limits;
    missing.program = temp.path() / "tavrolin-vector-check";
    EXPECT_FALSE(run_vector_check(request(test::fake_picture(10, 10, 0, 0)), missing));
}

}  // namespace
}  // namespace tav
