// Projects whose vector art attacks the engine, run through the built program as a user runs it:
// it stays up, saves its output whole with placeholders for that art (other vector art drawn as
// ever), keeps its memory bounded and leaves no process behind.
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/png.h"
#include "model/project.h"
#include "model/project_file.h"
#include "tests/cli/program_run.h"
#include "tests/engine/thorvg/hostile_art.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t mebibyte = std::size_t{1} << 20;

// A short project: an item for each file, then the sample's leaf, each drawn in a fifth of a
// second. Lottie files get 90 frames at 30 a second.
fs::path write_vector_project(const fs::path& folder, const std::vector<fs::path>& files) {
    Project project = test::plain_project();
    project.end_hold_secs = 0.2f;
    std::vector<fs::path> items = files;
    items.emplace_back(TAV_SOURCE_DIR "/samples/leaf/leaf.svg");
    for (const fs::path& file : items) {
        const bool lottie = file.extension() == ".json";
        project.elements.push_back(new_element(
            project,
            Vector{file.string(), 320.0f, 320.0f, lottie ? 90.0f : 0.0f, lottie ? 30.0f : 0.0f},
            {960.0f, 540.0f}));
        Element& item = project.elements.back();
        item.move_secs = 0.1f;
        item.draw_secs = 0.2f;
        item.pause_secs = 0.1f;
    }
    const fs::path path = folder / "hostile.tavrodoc";
    test::write_file(path, project_to_json(project).value());
    return path;
}

// The processes whose words name `path`: the vector checks the program ran on it, if any were
// left running.
int processes_naming(const fs::path& path) {
    int found = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        if (test::read_file(entry.path() / "cmdline").find(path.string()) != std::string::npos) {
            ++found;
        }
    }
    return found;
}

struct HostileCase {
    const char* name;
    std::string (*art)();  // null for a FIFO
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileVectorArt : public ::testing::TestWithParam<HostileCase> {
  protected:
    fs::path art(const HostileCase& c) const {
        const fs::path path = temp.path() / c.name;
        if (c.art == nullptr) {
            EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        } else {
            test::write_file(path, c.art());
        }
        return path;
    }

    test::TempDir temp;
};

TEST_P(HostileVectorArt, AStillIsSavedWhole) {
    EXPECT_EQ(mkfifo((temp.path() / "pipe.png").c_str(), 0600), 0);
    const fs::path file = art(GetParam());
    const fs::path project = write_vector_project(temp.path(), {file});
    const test::ProgramRun ran = test::run_tavrolin(
        {project.string(), "--still", "still.png", "--preview-at", "1", "--quality", "180"},
        temp.path(), 20s);
    EXPECT_EQ(ran.exit_code, 0) << ran.err;
    EXPECT_EQ(gfx::read_png_size(temp.path() / "still.png"), (std::array<uint32_t, 2>{320, 180}));
    EXPECT_LT(ran.peak_memory, 512 * mebibyte);
    EXPECT_EQ(processes_naming(file), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileVectorArt,
    ::testing::Values(
        HostileCase{"nested.json", [] { return test::nested_groups(100'000); }},
        HostileCase{"repeater.json", [] { return test::repeated_square(1e8); }},
        HostileCase{"layers.json", [] { return test::many_layers(40'000, test::half_red_square); }},
        HostileCase{"crowded.svg", [] { return test::crowded_svg(750'000); }},
        HostileCase{"fifo.svg", nullptr}, HostileCase{"fifo.json", nullptr},
        HostileCase{
            "image.svg",
            [] { return test::svg(R"(<image href="pipe.png" width="64" height="64"/>)"); }}),
    [](const ::testing::TestParamInfo<HostileCase>& info) {
        std::string name = info.param.name;
        name.erase(name.find('.'), 1);
        return name;
    });

// Art that passes every check of the text yet asks for ten million squares: only the limits of
// its check process stop it, and the export goes on with a placeholder.
TEST(HostileVectorExport, AVideoIsSavedPastArtItsCheckHadToStop) {
    const test::TempDir temp;
    const fs::path file = temp.path() / "precompositions.json";
    test::write_file(file, test::nested_precompositions(7, 10));
    const fs::path project = write_vector_project(temp.path(), {file});
    const test::ProgramRun ran = test::run_tavrolin(
        {project.string(), "--export", "frames", "--quality", "360"}, temp.path(), 20s);
    EXPECT_EQ(ran.exit_code, 0) << ran.err;
    EXPECT_TRUE(ran.out.starts_with("Saved ")) << ran.out;
    EXPECT_TRUE(fs::exists(temp.path() / "frames"));
    EXPECT_FALSE(fs::is_empty(temp.path() / "frames"));
    // The check may take a gibibyte more than it held at its start.
    EXPECT_LT(ran.peak_memory, 1536 * mebibyte);
    EXPECT_EQ(processes_naming(file), 0);
}

}  // namespace
}  // namespace tav
