// Export runs on projects that need no vector engine, no card and no download: drawn hands, a
// marker and the built-in fonts, with the data folder in a temporary folder.
#include "export/render_video.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "tests/cards/card_test_engine.h"

#include "export/export_drawing.h"
#include "export/export_frame.h"
#include "export/frame_queue.h"
#include "export/motion_blur.h"
#include "export/offscreen_renderer.h"
#include "export/output_names.h"
#include "gfx/png.h"
#include "platform/process.h"
#include "render/element_size.h"
#include "sound/mix_cache.h"
#include "tests/export/encoder_run.h"
#include "tests/export/gif_read.h"
#include "tests/gfx/pixel_compare.h"
#include "tests/platform/affinity_child.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/text_lines.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

constexpr const char* nothing_to_export =
    "There's nothing to export yet. Add something to the board first.";

class RunWorld {
  public:
    const fs::path& root() const { return dir_.path(); }

  private:
    test::TempDir dir_;
    test::ScopedEnv data_{"XDG_DATA_HOME", (dir_.path() / "data").string()};
    test::ScopedEnv cache_{"XDG_CACHE_HOME", (dir_.path() / "cache").string()};
};

Project plain_project() {
    Project project = new_project();
    project.hand_look = HandLook::Classic;
    project.hand = Pen::None;
    project.camera_drift = false;
    project.punch_in = false;
    return project;
}

Element& add_drawing(Project& project, const char* name, Vec2 pos, float draw_secs) {
    project.elements.push_back(new_element(project, Drawing{name}, pos));
    Element& element = project.elements.back();
    element.move_secs = 0.5f;
    element.draw_secs = draw_secs;
    element.pause_secs = 0.5f;
    return element;
}

// Words, then more words that the camera zooms in on through the second item's 1.0 s move: text
// drawn at a new size in every frame of it. 2.4 s in all, without the closing zoom and the hold.
Project zooming_words() {
    Project project = plain_project();
    project.zoom_out_at_end = false;
    project.end_hold_secs = 0.0f;
    const struct {
        Text text;
        Vec2 pos;
        Camera view;
        float move_secs;
    } items[] = {
        {{"Leaves make food", 60.0f, "Clean"}, {960.0f, 540.0f}, {{960.0f, 540.0f}, 1.0f}, 0.2f},
        {{"from sunlight", 40.0f, "Typewriter"},
         {1000.0f, 640.0f},
         {{1000.0f, 600.0f}, 2.2f},
         1.0f},
    };
    for (const auto& [text, pos, view, move_secs] : items) {
        project.elements.push_back(new_element(project, text, pos));
        Element& element = project.elements.back();
        element.camera = view;
        element.move_secs = move_secs;
        element.draw_secs = 0.4f;
        element.pause_secs = 0.2f;
    }
    return project;
}

// Items of 3.0 s in all, the closing zoom, a 2.0 s hold and a voice clip that ends at 7.0 s.
Project seven_point_eight_seconds() {
    Project project = plain_project();
    add_drawing(project, "Sun", {600.0f, 540.0f}, 0.5f);
    Element& talk = add_drawing(project, "Key", {1300.0f, 540.0f}, 0.5f);
    talk.narration = Narration{.text = "Keys open doors.",
                               .model = "",
                               .voice = "",
                               .audio = "voice.wav",
                               .secs = 5.0f,  // from 2.0 s, its draw start: ends at 7.0 s
                               .offset = 0.0f};
    return project;
}

TEST(ExportShortSide, AGifIsDrawnAt360AndOthersAtTheQualityHeldTo360To2160) {
    const struct {
        OutputKind kind;
        uint32_t quality;
        uint32_t side;
    } cases[] = {
        {OutputKind::Gif, 2160, 360},  {OutputKind::Gif, 100, 360},
        {OutputKind::Mp4, 100, 360},   {OutputKind::Mp4, 4000, 2160},
        {OutputKind::Mp4, 1080, 1080}, {OutputKind::Frames, 721, 721},
    };
    for (const auto& [kind, quality, side] : cases) {
        SCOPED_TRACE(quality);
        EXPECT_EQ(export_short_side(kind, quality), side);
    }
}

// The drawers follow the processors the process may use, not the machine's: two from four.
TEST(ExportDrawerCount, FollowsTheProcessorsTheProcessMayUse) {
    const struct {
        unsigned processors;
        uint32_t drawers;
    } cases[] = {{1, 1}, {3, 1}, {4, 2}};
    for (const auto& c : cases) {
        const std::optional<uint32_t> drawers =
            test::measured_on_processors(c.processors, [] { return export_drawer_count(); });
        if (!drawers) continue;  // this process may use fewer
        EXPECT_EQ(*drawers, c.drawers) << c.processors << " processors";
    }
}

// 128 MiB holds 16 frames at 1080p, 12 of them past the window: one being sent, six in the queue
// and five with the encoder.
TEST(ExportFramesAhead, AllFramesHeldWithin128MiBFromOnePerDrawerTo64) {
    const struct {
        std::size_t frame_bytes;
        unsigned drawers;
        uint32_t ahead;
    } cases[] = {
        {1920 * 1080 * 4, 2, 4},      {1280 * 720 * 4, 2, 24},      {3840 * 2160 * 4, 2, 2},
        {360 * 640 * 4, 2, 64},       {std::size_t{1} << 30, 3, 3}, {0, 2, 64},
        {std::size_t{1} << 30, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(export_frames_ahead(c.frame_bytes, c.drawers), c.ahead) << c.frame_bytes;
}

TEST(ExportFrameCount, TheCeilingOfRateTimesLengthSaturated) {
    const struct {
        float length;
        float fps;
        uint32_t frames;
    } cases[] = {
        {7.8f, 25.0f, 195},          {7.8f, 12.5f, 98}, {2.0f, 25.0f, 50},
        {0.01f, 25.0f, 1},           {-1.0f, 25.0f, 0}, {std::nanf(""), 25.0f, 0},
        {1e30f, 25.0f, 4294967295u},
    };
    for (const auto& [length, fps, frames] : cases) {
        SCOPED_TRACE(length);
        EXPECT_EQ(export_frame_count(length, fps), frames);
    }
}

// Cancelled before the first frame, a run has still set its total: 195 for an MP4 and 98 for a
// GIF of the 7.8 s project, 50 for an empty board held 2 s (the closing zoom is not added).
TEST(RenderVideo, CancelBeforeTheFirstFrameDrawsNothingAfterSettingTheTotal) {
    RunWorld world;
    Project empty = plain_project();
    empty.end_hold_secs = 2.0f;
    const struct {
        const char* name;
        Project project;
        const char* out;
        uint32_t total;
    } cases[] = {
        {"an MP4 of 7.8 s", seven_point_eight_seconds(), "talk.mp4", 195},
        {"a GIF of 7.8 s", seven_point_eight_seconds(), "talk.gif", 98},
        {"an empty board held 2 s", empty, "empty.mp4", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportProgress progress;
        progress.cancel = true;
        const fs::path out = world.root() / c.out;
        EXPECT_EQ(render_video(c.project, out, 360, Shape::Wide, progress), export_cancelled());
        EXPECT_EQ(progress.total, c.total);
        EXPECT_EQ(progress.frame, 0u);
        EXPECT_TRUE(progress.finished);
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(RenderVideo, NothingToExportLeavesTheProgressAlone) {
    RunWorld world;
    Project empty = plain_project();
    empty.end_hold_secs = 0.0f;
    ExportProgress progress;
    progress.total = 7;
    progress.frame = 3;
    EXPECT_EQ(render_video(empty, world.root() / "none.mp4", 720, Shape::Wide, progress),
              export_failed(nothing_to_export));
    EXPECT_EQ(progress.total, 7u);
    EXPECT_EQ(progress.frame, 3u);
    EXPECT_FALSE(progress.finished);
}

// Past 24 hours a run fails before it prepares or draws anything; 24 hours exactly is made, at 2.16
// million frames.
TEST(RenderVideo, AVideoPast24HoursFailsBeforeDrawing) {
    RunWorld world;
    const struct {
        float hold;
        const char* shown;
    } cases[] = {
        {86401.0f, "1440:01"},
        {1e9f, "16666666:40"},
        {std::numeric_limits<float>::infinity(), "307445734561825860:15"},
    };
    for (const auto& [hold, shown] : cases) {
        SCOPED_TRACE(hold);
        Project project = plain_project();
        project.end_hold_secs = hold;
        ExportProgress progress;
        progress.total = 7;
        const fs::path out = world.root() / "long.mp4";
        EXPECT_EQ(render_video(project, out, 360, Shape::Wide, progress),
                  export_failed(fmt::format("This video would be {} long; the longest Tavrolin "
                                            "makes is 24 hours. Check the items' times.",
                                            shown)));
        EXPECT_EQ(progress.total, 7u);
        EXPECT_EQ(progress.frame, 0u);
        EXPECT_FALSE(progress.finished);
        EXPECT_FALSE(fs::exists(out));
    }
    EXPECT_FALSE(fs::exists(world.root() / "data")) << "nothing was prepared";

    Project day = plain_project();
    day.end_hold_secs = 24.0f * 60 * 60;
    ExportProgress progress;
    progress.cancel = true;
    EXPECT_EQ(render_video(day, world.root() / "day", 360, Shape::Wide, progress),
              export_cancelled());
    EXPECT_EQ(progress.total, 2'160'000u);
    EXPECT_EQ(progress.frame, 0u);
}

// Told no once it is whole, an output ends cancelled: what was at its name stays as it was and no
// temporary is left beside it; a folder of frames keeps an earlier export's pictures past its own.
// The check comes once, after the last frame.
TEST(RenderVideo, AnOutputToldNotToPublishEndsCancelledLeavingWhatWasThere) {
    RunWorld world;
    Project empty = plain_project();
    empty.end_hold_secs = 0.4f;
    const fs::path outputs = world.root() / "out";
    const fs::path earlier_frame = outputs / "frames" / "frame_00099.png";
    fs::create_directories(earlier_frame.parent_path());
    test::write_file(outputs / "talk.mp4", "earlier");
    test::write_file(outputs / "talk.gif", "earlier");
    test::write_file(earlier_frame, "earlier");
    for (const char* name : {"talk.mp4", "talk.gif", "frames"}) {
        SCOPED_TRACE(name);
        ExportProgress progress;
        std::vector<uint32_t> asked_at;
        progress.publish = [&progress, &asked_at] {
            asked_at.push_back(progress.frame.load());
            return false;
        };
        EXPECT_EQ(render_video(empty, outputs / name, 360, Shape::Wide, progress),
                  export_cancelled());
        EXPECT_EQ(asked_at, std::vector<uint32_t>{progress.total.load()});
    }
    EXPECT_EQ(test::read_file(outputs / "talk.mp4"), "earlier");
    EXPECT_EQ(test::read_file(outputs / "talk.gif"), "earlier");
    EXPECT_EQ(test::read_file(earlier_frame), "earlier");
    EXPECT_EQ(test::names_in(outputs), (std::set<std::string>{"frames", "talk.gif", "talk.mp4"}));
}

// An empty board held 2 s, as 50 numbered pictures, and as a GIF asked for at 2160 pixels.
TEST(RenderVideo, AnEmptyBoardHeldTwoSecondsAsFramesAndAsAGif) {
    RunWorld world;
    Project empty = plain_project();
    empty.end_hold_secs = 2.0f;
    empty.background = {30, 60, 90};
    empty.texture = Texture::Clean;
    empty.vignette = false;

    ExportProgress frames_progress;
    const fs::path folder = world.root() / "frames";
    EXPECT_EQ(render_video(empty, folder, 360, Shape::Square, frames_progress),
              export_saved(folder));
    EXPECT_EQ(frames_progress.frame, 50u);
    EXPECT_TRUE(frames_progress.finished);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    ASSERT_EQ(names.size(), 50u);
    EXPECT_EQ(names.back(), "frame_00050.png");
    const auto picture = gfx::read_png(folder / "frame_00050.png");
    ASSERT_TRUE(picture) << picture.error();
    EXPECT_EQ(picture->width, 360u);
    EXPECT_EQ(picture->height, 360u);
    EXPECT_EQ(std::vector<uint8_t>(picture->bytes.begin(), picture->bytes.begin() + 4),
              (std::vector<uint8_t>{30, 60, 90, 255}));

    ExportProgress gif_progress;
    const fs::path gif = world.root() / "board.gif";
    EXPECT_EQ(render_video(empty, gif, 2160, Shape::Wide, gif_progress), export_saved(gif));
    EXPECT_EQ(gif_progress.frame, 25u);
    const test::GifRead read = test::read_gif(gif);
    EXPECT_EQ(read.width, 640);
    EXPECT_EQ(read.height, 360);
}

// The same project exported twice as pictures, and twice as a GIF: the same files, byte for byte,
// whichever of the drawers drew which frame.
TEST(RenderVideo, TwoExportsOfOneProjectWriteTheSameFiles) {
    RunWorld world;
    const Project project = zooming_words();
    std::vector<std::vector<std::string>> runs;
    for (const char* name : {"first", "second"}) {
        ExportProgress progress;
        const fs::path folder = world.root() / name;
        ASSERT_EQ(render_video(project, folder, 360, Shape::Wide, progress), export_saved(folder));
        std::vector<std::string>& files = runs.emplace_back();
        for (uint32_t u = 1; u <= progress.frame; ++u)
            files.push_back(test::read_file(folder / fmt::format("frame_{:05}.png", u)));
    }
    ASSERT_GE(runs[0].size(), 60u);
    ASSERT_EQ(runs[1].size(), runs[0].size());
    for (std::size_t u = 0; u < runs[0].size(); ++u)
        EXPECT_TRUE(runs[0][u] == runs[1][u]) << "frame " << u + 1;

    std::vector<std::string> gifs;
    for (const char* name : {"first.gif", "second.gif"}) {
        ExportProgress progress;
        const fs::path gif = world.root() / name;
        ASSERT_EQ(render_video(project, gif, 360, Shape::Wide, progress), export_saved(gif));
        gifs.push_back(test::read_file(gif));
    }
    EXPECT_TRUE(gifs[0] == gifs[1]);
}

// Words on the left, then words far to the right that the camera pans to over 0.6 s: 1.5 s in
// all, without the closing zoom and the hold.
Project panning_words() {
    Project project = plain_project();
    project.zoom_out_at_end = false;
    project.end_hold_secs = 0.0f;
    project.texture = Texture::Clean;
    const struct {
        const char* words;
        float x;
        float move_secs;
    } items[] = {{"Leaves make food", 500.0f, 0.2f}, {"from sunlight", 1500.0f, 0.6f}};
    for (const auto& [words, x, move_secs] : items) {
        project.elements.push_back(new_element(project, Text{words, 60.0f, "Clean"}, {x, 540.0f}));
        Element& element = project.elements.back();
        element.camera = Camera{{x, 540.0f}, 1.6f};
        element.move_secs = move_secs;
        element.draw_secs = 0.2f;
        element.pause_secs = 0.3f;
    }
    return project;
}

// The PSNR of a GIF's screen (palette indices) against an RGBA frame, over the colour channels.
double screen_psnr(const std::vector<uint8_t>& screen, const std::vector<uint8_t>& palette,
                   std::span<const uint8_t> rgba) {
    double squares = 0.0;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            const double d = double(palette[std::size_t{screen[i]} * 3 + c]) - rgba[i * 4 + c];
            squares += d * d;
        }
    }
    const double mse = squares / double(screen.size() * 3);
    return mse == 0.0 ? 100.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// A GIF runs at half the video's rate, and each of its frames is the video's frame at its time,
// blurred as the video blurs it: GIF frame n is the numbered pictures' frame 2n within its few
// colours, over 70 dB, while the camera pans too (blurred over a GIF frame's time, about 33 dB).
TEST(RenderVideo, AGifFrameIsTheVideosFrameAtItsTime) {
    RunWorld world;
    const Project project = panning_words();
    ExportProgress frames_progress;
    const fs::path folder = world.root() / "frames";
    ASSERT_EQ(render_video(project, folder, 360, Shape::Wide, frames_progress),
              export_saved(folder));
    ExportProgress gif_progress;
    const fs::path gif = world.root() / "words.gif";
    ASSERT_EQ(render_video(project, gif, 360, Shape::Wide, gif_progress), export_saved(gif));

    const test::GifRead read = test::read_gif(gif);
    ASSERT_EQ(read.palette.size(), 256u * 3);
    const std::vector<std::vector<uint8_t>> screens = test::gif_screens(read);
    // GIF frame n, showing for `delay` / 8 steps of 1 / 12.5 s from its start.
    uint32_t n = 0;
    for (std::size_t shown = 0; shown < screens.size(); ++shown) {
        for (uint32_t step = 0; step < read.frames[shown].delay / 8u; ++step, ++n) {
            const auto picture = gfx::read_png(folder / fmt::format("frame_{:05}.png", 2 * n + 1));
            ASSERT_TRUE(picture) << picture.error();
            EXPECT_GE(screen_psnr(screens[shown], read.palette, picture->bytes), 50.0)
                << "frame " << n << " of the GIF";
        }
    }
    EXPECT_EQ(n, gif_progress.frame);
}

// An ffmpeg that gives up after the first frames: the next send fails, the loop stops, and
// ffmpeg's sentence is the outcome, not a cancel.
TEST(RenderVideo, AnFfmpegThatStopsEndsTheRunWithItsSentence) {
    RunWorld world;
    const fs::path tools = world.root() / "tools";
    fs::create_directories(tools);
    test::write_file(tools / "ffmpeg",
                     "#!/bin/sh\n"
                     "head -c 100 > /dev/null\n"
                     "echo 'Conversion failed!' >&2\n"
                     "exit 1\n");
    fs::permissions(tools / "ffmpeg", fs::perms(0755));
    const test::ScopedEnv path("PATH", tools.string() + ":" + getenv("PATH"));

    Project project = plain_project();
    add_drawing(project, "Sun", {960.0f, 540.0f}, 1.0f);
    ExportProgress progress;
    EXPECT_EQ(render_video(project, world.root() / "talk.mp4", 360, Shape::Wide, progress),
              export_failed("ffmpeg couldn't make the video. Conversion failed!"));
    EXPECT_LT(progress.frame, progress.total);
    EXPECT_TRUE(progress.finished);
    EXPECT_FALSE(fs::exists(world.root() / "talk.mp4"));
}

// A soundtrack mixed while the first frames are drawn reaches ffmpeg through a pipe, and the
// video is the one a mix made beforehand gives, byte for byte. ffmpeg runs once for the video,
// never to see whether it runs. When the mix fails, ffmpeg starts again without sound, and the
// video is that of the project with nothing to hear.
TEST(RenderVideo, ASoundtrackMixedBesideTheFramesMakesTheVideoOfAMixMadeBefore) {
    RunWorld world;
    const std::optional<fs::path> system_ffmpeg = find_program("ffmpeg");
    ASSERT_TRUE(system_ffmpeg);
    // Passes every run to the system's ffmpeg, one line of arguments each in `runs`; while
    // `mix_fails` exists, every run but the video's fails.
    const fs::path tools = world.root() / "tools";
    const fs::path runs = world.root() / "runs";
    const fs::path mix_fails = world.root() / "mix-fails";
    fs::create_directories(tools);
    test::write_file(tools / "ffmpeg",
                     fmt::format("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '{}'\n"
                                 "case \"$*\" in *rawvideo*) ;; *) [ -e '{}' ] && exit 1;; esac\n"
                                 "exec '{}' \"$@\"\n",
                                 runs.string(), mix_fails.string(), system_ffmpeg->string()));
    fs::permissions(tools / "ffmpeg", fs::perms(0755));
    const test::ScopedEnv path("PATH", tools.string() + ":" + getenv("PATH"));

    Project project = plain_project();
    add_drawing(project, "Sun", {960.0f, 540.0f}, 1.0f).narration =
        Narration{.text = "The sun.",
                  .model = "",
                  .voice = "",
                  .audio = (fs::path(TAV_SOURCE_DIR) / "samples/leaf/voice-1.ogg").string(),
                  .secs = 3.5f,
                  .offset = 0.0f};
    Project silent = project;
    silent.elements[0].narration->audio = (world.root() / "missing.ogg").string();

    // The video's bytes and the runs of ffmpeg it took.
    struct Export {
        std::string video;
        std::vector<std::string> runs;
        std::vector<std::string> video_runs;
    };
    const auto export_mp4 = [&](const Project& exported, const char* name) {
        ExportProgress progress;
        const fs::path out = world.root() / name;
        EXPECT_EQ(render_video(exported, out, 360, Shape::Wide, progress), export_saved(out));
        Export made{test::read_file(out), test::lines_of(test::read_file(runs)), {}};
        fs::remove(runs);
        for (const std::string& run : made.runs)
            if (run.find("rawvideo") != std::string::npos) made.video_runs.push_back(run);
        EXPECT_EQ(std::ranges::count(made.runs, "-version"), 0);
        return made;
    };
    const Export piped = export_mp4(project, "piped.mp4");
    ASSERT_EQ(piped.video_runs.size(), 1u);
    EXPECT_NE(piped.video_runs[0].find(" -i pipe:3 "), std::string::npos) << piped.video_runs[0];
    const Export ready = export_mp4(project, "ready.mp4");
    ASSERT_EQ(ready.runs.size(), 1u) << "the mix was kept";
    EXPECT_EQ(ready.runs[0].find("pipe:3"), std::string::npos) << ready.runs[0];
    EXPECT_TRUE(piped.video == ready.video);

    fs::remove_all(mix_cache_dir());
    test::write_file(mix_fails, "");
    const Export unmixed = export_mp4(project, "unmixed.mp4");
    // The run started with the pipe is ended once the mix fails, before it reads anything; on a
    // busy machine that can come before it has written down its arguments.
    ASSERT_GE(unmixed.video_runs.size(), 1u);
    ASSERT_LE(unmixed.video_runs.size(), 2u);
    if (unmixed.video_runs.size() == 2) {
        EXPECT_NE(unmixed.video_runs[0].find(" -i pipe:3 "), std::string::npos);
    }
    EXPECT_EQ(unmixed.video_runs.back().find("pipe:3"), std::string::npos);
    const Export quiet = export_mp4(silent, "silent.mp4");
    ASSERT_EQ(quiet.runs.size(), 1u) << "nothing to mix";
    EXPECT_TRUE(unmixed.video == quiet.video);
    EXPECT_FALSE(piped.video == quiet.video) << "the voice is heard";
}

// ffmpeg is looked for beside the drawing: without one, and without curl to fetch it, the run
// ends with the fetch's sentence once the drawers find the encoder gone, and leaves no file.
TEST(RenderVideo, NoFfmpegAndNoFetchEndsTheRunWithTheFetchsSentence) {
    RunWorld world;
    const fs::path empty = world.root() / "empty";
    fs::create_directories(empty);
    const test::ScopedEnv path("PATH", empty.string());

    Project project = plain_project();
    add_drawing(project, "Sun", {960.0f, 540.0f}, 1.0f);
    ExportProgress progress;
    const ExportOutcome outcome =
        render_video(project, world.root() / "talk.mp4", 360, Shape::Wide, progress);
    EXPECT_EQ(outcome.end, ExportEnd::Failed);
    EXPECT_TRUE(outcome.text.starts_with("curl isn't available: ")) << outcome.text;
    EXPECT_TRUE(progress.finished);
    EXPECT_FALSE(fs::exists(world.root() / "talk.mp4"));
}

// An output that cannot be written where it is asked for fails before anything is fetched,
// prepared or drawn, naming its path: ffmpeg is never run, not even to see that it is there, the
// card's browser never starts, and no frame is handed over.
TEST(RenderVideo, AnOutputThatCannotBeWrittenThereFailsBeforeAnyWork) {
    const test::CardEnginePlaces places;
    const fs::path root = places.root();
    const fs::path tools = root / "tools";
    fs::create_directories(tools);
    const fs::path ran = root / "ran";
    for (const char* program : {"ffmpeg", "browser"}) {
        test::write_file(tools / program, fmt::format("#!/bin/sh\necho {} >> '{}'\nexit 3\n",
                                                      program, ran.string()));
        fs::permissions(tools / program, fs::perms(0755));
    }
    const test::ScopedEnv path("PATH", tools.string() + ":" + getenv("PATH"));
    const test::ScopedEnv browser("TAVROLIN_BROWSER", (tools / "browser").string());
    test::write_file(root / "notes.txt", "a file");
    fs::create_directories(root / "taken.mp4");
    test::make_device_node(root / "device");
    fs::create_symlink("device", root / "device.gif");
    fs::create_directories(root / "frames");
    fs::create_symlink("../device", root / "frames" / "frame_00007.png");
    const test::NodeIdentity device = test::node_identity(root / "device");

    Project project = plain_project();
    add_drawing(project, "Sun", {600.0f, 540.0f}, 1.0f);
    project.elements.push_back(
        new_element(project, Web{.card = test::html_card("<p>Hello</p>", "", false), .w = 600.0f},
                    {1300.0f, 540.0f}));
    ASSERT_GE(export_frame_count(compute_total_secs(project), 25.0f), 7u)
        << "frame_00007.png is one of the run's pictures";

    const struct {
        fs::path out;
        std::string message;
    } cases[] = {
        {root / "missing" / "talk.mp4", "Couldn't create the file " +
                                            (root / "missing" / "talk.mp4").string() +
                                            ": No such file or directory."},
        {root / "missing" / "talk.gif", "Couldn't create the file " +
                                            (root / "missing" / "talk.gif").string() +
                                            ": No such file or directory."},
        {root / "taken.mp4",
         "Couldn't create the file " + (root / "taken.mp4").string() + ": Is a directory."},
        {root / "notes.txt" / "talk.mp4", "Couldn't create the file " +
                                              (root / "notes.txt" / "talk.mp4").string() +
                                              ": Not a directory."},
        {root / "notes.txt" / "frames", "Couldn't create the folder " +
                                            (root / "notes.txt" / "frames").string() +
                                            ": Not a directory."},
        {root / "notes.txt" / "deep" / "frames",
         "Couldn't create the folder " + (root / "notes.txt" / "deep" / "frames").string() +
             ": Not a directory."},
        {root / "device.gif",
         "Couldn't create the file " + (root / "device.gif").string() + ": Not a regular file."},
        {root / "frames", "Couldn't create the file " +
                              (root / "frames" / "frame_00007.png").string() +
                              ": Not a regular file."},
    };
    const std::set<std::string> before = test::names_in(root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out.string());
        ExportProgress progress;
        EXPECT_EQ(render_video(project, c.out, 360, Shape::Wide, progress),
                  export_failed(c.message));
        EXPECT_EQ(progress.total, 0u) << "the progress is left alone";
        EXPECT_EQ(progress.frame, 0u);
        EXPECT_FALSE(progress.finished) << "no frame loop ran";
        EXPECT_FALSE(fs::exists(ran)) << "ffmpeg or the browser ran";
        EXPECT_EQ(test::names_in(root), before);
        EXPECT_EQ(test::names_in(root / "taken.mp4"), std::set<std::string>{});
        EXPECT_EQ(test::names_in(root / "frames"), std::set<std::string>{"frame_00007.png"});
        EXPECT_EQ(test::node_identity(root / "device"), device);
    }
}

// A drawing that stays on the left, and on the right one that slides down from above the view
// while the frame is drawn: the blurred frame is the sharp one wherever nothing moves.
TEST(ExportFrameDrawer, ABlurredFrameDiffersOnlyWhereSomethingMoves) {
    RunWorld world;
    Project project = plain_project();
    project.zoom_out_at_end = false;
    project.texture = Texture::Clean;
    const Camera view{{960.0f, 540.0f}, 1.0f};
    Element& still = add_drawing(project, "Sun", {480.0f, 540.0f}, 0.5f);
    still.camera = view;
    Element& sliding = add_drawing(project, "Key", {1440.0f, 540.0f}, 1.0f);
    sliding.camera = view;
    sliding.reveal = Reveal::SlideDown;

    OffscreenOutput output = make_offscreen_renderer(project, 360, Shape::Wide);
    const uint32_t width = output.renderer.frame_width;
    const uint32_t height = output.renderer.frame_height;
    ASSERT_EQ(width, 640u);
    ExportFrameDrawer drawer(output);
    std::vector<uint8_t> blurred(std::size_t{width} * height * 4);

    // The second item slides from 2.0 s to 3.0 s: half-way.
    const float moving = 2.5f;
    drawer.draw(moving, blurred);
    const std::vector<uint8_t> sharp =
        draw_offscreen_frame(output.renderer, output.project, moving);
    std::size_t differ_left = 0, differ_right = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const std::size_t at = (std::size_t{y} * width + x) * 4;
            const bool same = std::equal(&sharp[at], &sharp[at + 4], &blurred[at]);
            if (!same) ++(x < width / 2 ? differ_left : differ_right);
        }
    }
    EXPECT_EQ(differ_left, 0u) << "the drawing on the left stays";
    EXPECT_GT(differ_right, 100u) << "the sliding one is blurred";

    // Elsewhere it is the rounded average of the finished samples, within 1 as the vignette is
    // given to the average, and opaque.
    const ItemMeasure measure = item_measure(*output.renderer.fonts);
    const float quarter = 0.01f;
    const std::optional<BlurPlan> blur =
        blur_plan(frame_motion(output.project, camera_at(output.project, moving - quarter, measure),
                               camera_at(output.project, moving + quarter, measure), width),
                  0.04f);
    ASSERT_TRUE(blur.has_value());
    std::vector<uint32_t> sums(blurred.size(), 0);
    for (uint32_t k = 0; k < blur->samples; ++k) {
        const std::vector<uint8_t> sample = draw_offscreen_frame(
            output.renderer, output.project, blur_sample_time(*blur, moving, k));
        for (std::size_t i = 0; i < sample.size(); ++i)
            sums[i] += sample[i];
    }
    int most = 0;
    for (std::size_t i = 0; i < blurred.size(); ++i) {
        const int average = static_cast<int>((sums[i] + blur->samples / 2) / blur->samples);
        most = std::max(most, std::abs(average - int(blurred[i])));
        if (i % 4 == 3) {
            ASSERT_EQ(blurred[i], 255) << i;
        }
    }
    EXPECT_LE(most, 1);

    // Once everything has settled the frame is a single sharp draw.
    drawer.draw(3.3f, blurred);
    EXPECT_EQ(blurred, draw_offscreen_frame(output.renderer, output.project, 3.3f));
}

// A blurred frame is, byte for byte, the rounded average of every unfinished sample over the whole
// frame, finished: a drawing that comes in from the left and one that slides down, so that the
// columns the samples write move along the rows, and some rows are written by some samples only.
// A second renderer draws the same frames in the same order, each sample whole.
TEST(ExportFrameDrawer, ABlurredFrameIsTheAverageOfEverySampleWhole) {
    RunWorld world;
    Project project = plain_project();
    project.zoom_out_at_end = false;
    project.end_hold_secs = 0.0f;
    project.texture = Texture::Clean;
    const Camera view{{960.0f, 540.0f}, 1.0f};
    Element& across = add_drawing(project, "Sun", {960.0f, 300.0f}, 0.5f);
    across.camera = view;
    across.reveal = Reveal::FromLeft;
    Element& down = add_drawing(project, "Key", {1440.0f, 700.0f}, 0.5f);
    down.camera = view;
    down.reveal = Reveal::SlideDown;

    // Small frames: the memory checkers' run draws every sample twice.
    OffscreenOutput output = make_offscreen_renderer(project, 180, Shape::Wide);
    OffscreenOutput whole_output = make_offscreen_renderer(project, 180, Shape::Wide);
    OffscreenRenderer& whole = whole_output.renderer;
    ExportFrameDrawer drawer(output);
    whole.use_drift_layer = true;  // as the drawer has its renderer
    const uint32_t width = whole.frame_width;
    const uint32_t height = whole.frame_height;
    const std::size_t stride = std::size_t{width} * 4;
    const ItemMeasure measure = item_measure(*whole.fonts);
    std::vector<uint8_t> frame(stride * height);
    std::vector<uint8_t> scratch(frame.size());
    std::vector<uint8_t> expected(frame.size());
    std::vector<uint32_t> sums(frame.size());
    uint32_t blurred = 0;
    bool moves_along_a_row = false;  // a row whose samples write different columns
    bool row_left_out = false;       // a row some samples write and another does not
    const uint32_t total = export_frame_count(compute_total_secs(whole_output.project), 25.0f);
    for (uint32_t u = 0; u < total; ++u) {
        const float t = static_cast<float>(u) / 25.0f;
        drawer.draw(t, frame);
        const std::optional<BlurPlan> blur = blur_plan(
            frame_motion(whole_output.project,
                         camera_at(whole_output.project, std::fmax(t - 0.01f, 0.0f), measure),
                         camera_at(whole_output.project, t + 0.01f, measure), width),
            0.04f);
        if (!blur) {
            draw_offscreen_frame_into(whole, whole_output.project, t, scratch);
            continue;
        }
        ++blurred;
        std::vector<float> times;
        for (uint32_t k = 0; k < blur->samples; ++k)
            times.push_back(blur_sample_time(*blur, t, k));
        std::vector<std::vector<WrittenColumns>> written(blur->samples,
                                                         std::vector<WrittenColumns>(height));
        std::ranges::fill(sums, 0u);
        auto add = [&](std::span<uint8_t> rows, uint32_t first_row, uint32_t k,
                       std::span<const WrittenColumns> columns) {
            for (std::size_t i = 0; i < rows.size(); ++i)
                sums[first_row * stride + i] += rows[i];
            std::ranges::copy(columns, written[k].begin() + first_row);
        };
        draw_offscreen_samples(whole, whole_output.project, times, scratch, add);
        for (std::size_t i = 0; i < sums.size(); ++i)
            expected[i] = static_cast<uint8_t>((sums[i] + blur->samples / 2) / blur->samples);
        finish_offscreen_rows(whole, expected, 0);
        ASSERT_TRUE(frame == expected) << "frame " << u;
        for (uint32_t y = 0; y < height; ++y) {
            bool some = false, none = false;
            for (uint32_t k = 0; k < blur->samples; ++k) {
                const WrittenColumns& c = written[k][y];
                (c.last < c.first ? none : some) = true;
                const WrittenColumns& first = written[0][y];
                if (c.first <= c.last && first.first <= first.last &&
                    (c.first != first.first || c.last != first.last)) {
                    moves_along_a_row = true;
                }
            }
            row_left_out = row_left_out || (some && none);
        }
    }
    EXPECT_GE(blurred, 5u);
    EXPECT_TRUE(moves_along_a_row);
    EXPECT_TRUE(row_left_out);
}

// Frames drawn by one drawer in order and by another in reverse are the same bytes: what a
// drawer drew before (glyphs at other sizes in its atlas) leaves no trace in a frame.
TEST(ExportFrameDrawer, AFrameIsTheSameWhateverItsDrawerDrewBefore) {
    RunWorld world;
    const Project project = zooming_words();
    OffscreenOutput forward_output = make_offscreen_renderer(project, 360, Shape::Wide);
    OffscreenOutput backward_output = make_offscreen_renderer(project, 360, Shape::Wide);
    const uint32_t total = export_frame_count(compute_total_secs(forward_output.project), 25.0f);
    ASSERT_GE(total, 60u);
    ExportFrameDrawer forward(forward_output);
    ExportFrameDrawer backward(backward_output);
    const std::size_t frame_bytes = std::size_t{640} * 360 * 4;
    std::vector<std::vector<uint8_t>> frames(total, std::vector<uint8_t>(frame_bytes));
    for (uint32_t u = 0; u < total; ++u)
        forward.draw(static_cast<float>(u) * (1.0f / 25.0f), frames[u]);
    std::vector<uint8_t> pixels(frame_bytes);
    for (uint32_t u = total; u-- > 0;) {
        backward.draw(static_cast<float>(u) * (1.0f / 25.0f), pixels);
        const gfx::test::PixelDifference difference =
            gfx::test::pixel_difference(pixels, frames[u]);
        EXPECT_EQ(difference.pixels, 0u)
            << "frame " << u << ", by up to " << difference.max_channel;
    }
    // The words are there, larger as the camera closes in.
    EXPECT_GT(gfx::test::pixel_difference(frames[10], frames[35]).pixels, 1000u);
}

// Words the camera zooms in on, then a drawing and one that slides in: blurred and sharp frames,
// and text at a new size in many.
Project sliding_project() {
    Project project = zooming_words();
    add_drawing(project, "Sun", {480.0f, 540.0f}, 0.4f);
    add_drawing(project, "Key", {1440.0f, 540.0f}, 0.6f).reveal = Reveal::SlideDown;
    return project;
}

// Frame buffers are reused and never cleared, so a drawer writes every byte: a frame drawn over
// leftovers is the frame drawn over zeros, sharp or blurred.
TEST(ExportFrameDrawer, AFrameOverwritesWhateverItsBufferHeld) {
    RunWorld world;
    OffscreenOutput output = make_offscreen_renderer(sliding_project(), 360, Shape::Wide);
    const uint32_t total = export_frame_count(compute_total_secs(output.project), 25.0f);
    ExportFrameDrawer drawer(output);
    const std::size_t frame_bytes = std::size_t{640} * 360 * 4;
    std::vector<uint8_t> cleared(frame_bytes);
    std::vector<uint8_t> used(frame_bytes);
    uint32_t blurred = 0;
    for (uint32_t u = 0; u < total; u += 4) {
        const float t = static_cast<float>(u) * (1.0f / 25.0f);
        std::ranges::fill(cleared, 0);
        std::ranges::fill(used, 0xa5);
        drawer.draw(t, cleared);
        drawer.draw(t, used);
        ASSERT_TRUE(cleared == used) << "frame " << u;
        if (cleared != draw_offscreen_frame(output.renderer, output.project, t)) ++blurred;
    }
    EXPECT_GT(blurred, 0u) << "some frames are blurred";
}

// Takes frames from the queue until it closes or `enough` have come, then lets go of it.
std::vector<std::vector<uint8_t>> take_frames(FrameReceiver receiver, std::size_t enough,
                                              ExportProgress* cancel_at_enough = nullptr) {
    std::vector<std::vector<uint8_t>> frames;
    while (std::optional<FrameMessage> message = receiver.receive()) {
        if (auto* frame = std::get_if<Frame>(&*message)) {
            frames.emplace_back(frame->pixels.begin(), frame->pixels.end());
        }
        if (frames.size() == enough) {
            if (cancel_at_enough == nullptr) return frames;
            cancel_at_enough->cancel = true;
        }
    }
    return frames;
}

// Several drawers at once hand the frames over in order, each as one drawer alone draws it in
// order, however the frames fell to them; a cancel or a closed queue stops them all without a
// hang. Small frames: the test draws the video four times, also under the memory and thread
// checkers.
TEST(DrawExportFramesThreads, ManyDrawersSendTheFramesOneDrawerDrawsInOrder) {
    RunWorld world;
    const Project project = sliding_project();
    OffscreenOutput output = make_offscreen_renderer(project, 180, Shape::Wide);
    const uint32_t total = export_frame_count(compute_total_secs(output.project), 25.0f);
    ASSERT_GE(total, 110u);
    std::vector<std::vector<uint8_t>> expected;
    {
        ExportFrameDrawer drawer(output);
        std::vector<uint8_t> pixels(std::size_t{320} * 180 * 4);
        for (uint32_t u = 0; u < total; ++u) {
            drawer.draw(static_cast<float>(u) * (1.0f / 25.0f), pixels);
            expected.push_back(pixels);
        }
    }
    const ExportFrames frames{project, 180, Shape::Wide, 25.0f, total};

    const struct {
        unsigned drawers;
        uint32_t ahead;
    } runs[] = {{1, 1}, {3, 3}, {2, 16}};
    for (const auto [drawers, ahead] : runs) {
        SCOPED_TRACE(testing::Message() << drawers << " drawers, " << ahead << " ahead");
        FrameQueue queue = make_frame_queue();
        ExportProgress progress;
        std::vector<std::vector<uint8_t>> got;
        std::jthread encoder([&] { got = take_frames(std::move(queue.receiver), total + 1); });
        EXPECT_EQ(draw_export_frames(frames, drawers, ahead, queue.sender, progress),
                  DrawingEnd::AllSent);
        queue.sender = make_frame_queue().sender;  // closes the queue
        encoder.join();
        EXPECT_EQ(progress.frame, total);
        ASSERT_EQ(got.size(), expected.size());
        for (uint32_t u = 0; u < total; ++u)
            ASSERT_TRUE(got[u] == expected[u]) << "frame " << u;
    }

    // Cancelled once the fifth frame has come: the frames sent stay in order.
    {
        FrameQueue queue = make_frame_queue();
        ExportProgress progress;
        std::vector<std::vector<uint8_t>> got;
        std::jthread encoder([&] { got = take_frames(std::move(queue.receiver), 5, &progress); });
        EXPECT_EQ(draw_export_frames(frames, 3, 8, queue.sender, progress), DrawingEnd::Cancelled);
        queue.sender = make_frame_queue().sender;
        encoder.join();
        EXPECT_LT(progress.frame, total);
        ASSERT_EQ(got.size(), progress.frame);
        for (std::size_t u = 0; u < got.size(); ++u)
            ASSERT_TRUE(got[u] == expected[u]) << "frame " << u;
    }

    // The encoder's end closes after three frames.
    {
        FrameQueue queue = make_frame_queue(1);
        ExportProgress progress;
        std::jthread encoder([&] { (void)take_frames(std::move(queue.receiver), 3); });
        EXPECT_EQ(draw_export_frames(frames, 3, 8, queue.sender, progress), DrawingEnd::Refused);
        encoder.join();
        EXPECT_LT(progress.frame, total);
    }
}

}  // namespace
}  // namespace tav
