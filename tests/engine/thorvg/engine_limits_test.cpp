// Hostile vector files, made here: the engine refuses them at once, without waiting on a FIFO or
// crashing, and still draws what stays within its limits.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/thorvg/engine_library.h"
#include "tests/engine/thorvg/hostile_art.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Tells whether the engine accepts the file, without drawing it. Each call uses a new animation
// and deletes it on success and failure alike, so no file is loaded into a picture used before.
bool loads(const fs::path& file) {
    const EngineLibrary& e = engine_library();
    void* animation = e.animation_new();
    const bool loaded = e.picture_load(e.animation_get_picture(animation), file.c_str()) == 0;
    e.animation_del(animation);
    return loaded;
}

// Gives each test a TempDir of its own, where art that names an image by a relative path can find
// it.
class EngineLimits : public ::testing::Test {
  protected:
    fs::path file(const std::string& name, const std::string& text) const {
        const fs::path path = dir.path() / name;
        write_file(path, text);
        return path;
    }
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so an
    // engine that simply opened it would hang instead of failing.
    fs::path fifo(const std::string& name) const {
        const fs::path path = dir.path() / name;
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        return path;
    }

    TempDir dir;
};

TEST_F(EngineLimits, RefusesHostileFilesAtOnce) {
    fifo("pipe.png");
    // A good picture, reached through "../" from the folder sub, so only its place can be the
    // reason for refusing the art that names it.
    file("outside.png", red_dot);
    fs::create_directories(dir.path() / "sub");
    const fs::path large = dir.path() / "large.svg";
    write_file(large, svg(""));
    // One byte past 64 MiB: 67,108,864 + 1. The file has to exist before it can be resized, hence
    // the write first.
    fs::resize_file(large, (std::uintmax_t{64} << 20) + 1);  // sparse: takes no room
    const fs::path cases[] = {
        fifo("fifo.svg"),
        fifo("fifo.json"),
        large,
        file("nested.json", nested_groups(100'000)),  // 1.9 MB, 200,000 levels
        file("repeater.json", repeated_square(1e8)),  // under a kilobyte
        file("repeaters.json", repeated_twice(400, 400)),
        file("layers.json", many_layers(10'001)),
        file("nested.svg", nested_svg(600)),
        file("crowded.svg", crowded_svg(100'001)),
        file("fifo-asset.json", lottie_picture("", "pipe.png")),
        file("sub/outside-asset.json", lottie_picture("../", "outside.png")),
    };
    // The table is built before this call, so making the art takes none of the 20 seconds, which
    // all the files share.
    within(20s, [&] {
        for (const fs::path& path : cases)
            EXPECT_FALSE(loads(path)) << path.filename();
    });
}

TEST_F(EngineLimits, DrawsWhatStaysWithinTheLimits) {
    fifo("pipe.png");
    file("dot.png", red_dot);
    fs::create_directories(dir.path() / "images");
    file("images/dot.png", red_dot);
    // Mostly the same kinds of art as the refused ones, with smaller counts: 20 × 400 repeats make
    // 8,000 squares, where the refused 400 × 400 would make 160,000.
    const struct {
        fs::path path;
        bool red;  // red in the middle, else nothing
    } cases[] = {
        {file("nested.json", nested_groups(200)), true},
        {file("repeater.json", repeated_square(5)), true},
        {file("repeaters.json", repeated_twice(20, 400)), true},
        {file("layers.json", many_layers(100)), true},
        {file("nested.svg", nested_svg(200)), true},
        // librsvg is given the bytes alone: it never opens the FIFO the image names.
        {file("fifo-image.svg", svg(R"(<rect width="64" height="64" fill="red"/>)"
                                    R"(<image href="pipe.png" width="64" height="64"/>)")),
         true},
        {file("asset.json", lottie_picture("", "dot.png")), true},
        {file("asset-in-folder.json", lottie_picture("images/", "dot.png")), true},
        {file("missing-asset.json", lottie_picture("", "missing.png")), false},
    };
    within(20s, [&] {
        for (const auto& [path, red] : cases) {
            const auto target = draw_file(path);
            // This holds for the missing asset too: the file must load and its layer draw nothing.
            ASSERT_TRUE(target.has_value()) << path.filename();
            const Rgba middle = target->at(32, 32);
            // A picture scaled up blends its edge a little into the middle.
            EXPECT_EQ(middle.r, red ? 255 : 0) << path.filename();
            EXPECT_EQ(middle.g + middle.b, 0) << path.filename();
            // Alpha may dip to 251 while red stays exactly 255, because the words are not
            // premultiplied.
            EXPECT_NEAR(middle.a, red ? 255 : 0, 4) << path.filename();
        }
    });
}

}  // namespace
}  // namespace tav::test
