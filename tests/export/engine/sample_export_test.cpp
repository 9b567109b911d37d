// The sample project exported whole, as a new user would: its card in the real browser, its
// vector art on the program's own engine, its voice and effects mixed and encoded by ffmpeg.
#include <chrono>
#include <cmath>
#include <expected>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "export/render_video.h"
#include "model/timing.h"
#include "platform/process.h"
#include "render/thorvg/vector_check.h"
#include "tests/cards/card_test_engine.h"
#include "tests/export/sample_project.h"
#include "tests/platform/build_tree.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

// ffprobe's account of the file's streams (frames counted by decoding) and its length.
json probe(const fs::path& file) {
    const auto run = run_process(
        {.args = {find_program("ffprobe").value().string(), "-v", "error", "-count_frames",
                  "-show_entries",
                  "stream=codec_type,codec_name,width,height,nb_read_frames,color_space,color_"
                  "primaries,color_transfer",
                  "-show_entries", "format=duration", "-of", "json", file.string()}});
    EXPECT_TRUE(run && run->exit_code == 0) << (run ? run->output : run.error());
    return run ? json::parse(run->output, nullptr, false) : json();
}

TEST(SampleExport, TheSampleBecomesAnMp4WithSoundThatFfprobeReads) {
    const test::RealCardEngine engine;
    const test::ScopedEnv vector_engine("BRENSO_THORVG", TAV_REAL_THORVG);
    set_vector_check_limits({.program = TAV_VECTOR_CHECK});
    const std::expected<Project, std::string> read = test::sample_project(TAV_SOURCE_DIR);
    ASSERT_TRUE(read) << read.error();
    const Project& sample = *read;
    const float length = compute_total_secs(sample);
    const fs::path out = engine.places().root() / "leaf.mp4";

    ExportProgress progress;
    test::within(600s, [&] {
        EXPECT_EQ(render_video(sample, out, 360, Shape::Wide, progress), export_saved(out));
    });
    const uint32_t frames = export_frame_count(length, 25.0f);
    EXPECT_EQ(progress.total, frames);
    EXPECT_EQ(progress.frame, frames);

    const json report = probe(out);
    ASSERT_TRUE(report.is_object()) << report;
    EXPECT_NEAR(std::stod(report["format"]["duration"].get<std::string>()), length, 0.1);
    bool video = false, audio = false;
    for (const json& stream : report["streams"]) {
        if (stream["codec_type"] == "video") {
            video = true;
            EXPECT_EQ(stream["codec_name"], "h264");
            EXPECT_EQ(stream["width"], 640);
            EXPECT_EQ(stream["height"], 360);
            EXPECT_EQ(stream["nb_read_frames"], std::to_string(frames));
            // Tagged as the BT.709 it is converted with, so that players show its colours.
            EXPECT_EQ(stream["color_space"], "bt709");
            EXPECT_EQ(stream["color_primaries"], "bt709");
            EXPECT_EQ(stream["color_transfer"], "bt709");
        } else if (stream["codec_type"] == "audio") {
            audio = true;
            EXPECT_EQ(stream["codec_name"], "aac");
        }
    }
    EXPECT_TRUE(video);
    EXPECT_TRUE(audio) << "the voice and the effects";
}

}  // namespace
}  // namespace tav
