// The render tools and the phone note, on blank boards a fraction of a second long (with a card or
// two drawn by the real card engine for the card stage), with the home, data and config folders in
// a temporary folder.
#include "mcp/tools/render_tools.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "export/render_video.h"
#include "jobs/render_jobs.h"
#include "mcp/tools/phone_length_note.h"
#include "model/timing.h"
#include "platform/process.h"
#include "render/card_frames.h"
#include "render/card_key.h"
#include "tests/cards/card_test_engine.h"
#include "tests/cli/program_run.h"
#include "tests/mcp/tools/agent_session_fixture.h"
#include "tests/platform/build_slowness.h"
#include "tests/platform/build_tree.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// A board with nothing on it, held for `secs`: the cheapest video of that length.
Project blank_board_project(float secs, Shape shape) {
    Project project = test::plain_project();
    project.shape = shape;
    // With no items the end hold is the whole length, so `secs` is the video's length exactly; the
    // phone note's test asserts this before relying on it.
    project.end_hold_secs = secs;
    return project;
}

// ffprobe's width and height of the file's video stream, as "WxH"; empty when it reads none.
std::string probed_video_size(const fs::path& file) {
    // p=0 drops the section name and s=x puts an x between the two fields, so the output is
    // already "640x360" and a line end. A missing ffprobe makes value() throw, which fails the
    // test instead of returning an empty size.
    const auto run = run_process(
        {.args = {find_program("ffprobe").value().string(), "-v", "error", "-select_streams", "v:0",
                  "-show_entries", "stream=width,height", "-of", "csv=p=0:s=x", file.string()}});
    if (!run || run->exit_code != 0) return "";
    std::string size = run->output;
    // The line end has to go, or the size would not equal the expected text.
    while (!size.empty() && (size.back() == '\n' || size.back() == '\r'))
        size.pop_back();
    return size;
}

// A PNG's width and height from its header, as "WxH".
std::string png_size(const fs::path& file) {
    const std::string bytes = test::read_file(file);
    // The 8-byte signature, the first chunk's 4-byte length and its 4-byte type come before the
    // width at 16 and the height at 20, so 24 bytes are needed to read both.
    if (bytes.size() < 24) return "";
    const auto be32 = [&](std::size_t at) {
        // Big-endian, the high byte first: 00 00 05 00 gives 5 * 256 = 1280. The cast to uint8_t
        // matters where char is signed, as a byte from 0x80 up would otherwise turn negative and
        // set the higher bits.
        uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
        return value;
    };
    return std::to_string(be32(16)) + "x" + std::to_string(be32(20));
}

// Returns 0 when the file can't be read, so a file that has gone missing also differs from the
// inode noted earlier.
ino_t inode_of(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(PhoneLengthNote, OnlyATallOrSquareVideoPastThreeMinutes) {
    // The shapes passed in decide, not the project's own, which is wide in each case. Exactly 180
    // s is still within the limit, and the length is rounded to whole seconds before it is split:
    // 239.6 s becomes 240 s, written "4:00".
    const struct {
        std::vector<Shape> shapes;
        float secs;
        std::optional<std::string> length;  // as the note writes it
    } cases[] = {
        {{Shape::Wide, Shape::Tall}, 185.0f, "3:05"},
        {{Shape::Wide}, 185.0f, std::nullopt},
        {{Shape::Tall}, 180.0f, std::nullopt},
        {{Shape::Square}, 239.6f, "4:00"},
        {{}, 600.0f, std::nullopt},
    };
    for (const auto& c : cases) {
        const Project project = blank_board_project(c.secs, Shape::Wide);
        // Makes sure the case tests the length it names, since the note is worked out from the
        // project and not from c.secs.
        ASSERT_EQ(compute_total_secs(project), c.secs);
        const std::optional<std::string> note = phone_length_note(project, c.shapes);
        if (!c.length) {
            EXPECT_FALSE(note.has_value()) << c.secs << ": " << note.value_or("");
            continue;
        }
        EXPECT_EQ(note, "This video is " + *c.length +
                            ". Shorts and Reels only show videos up to 3:00 to people who don't "
                            "follow you, so a shorter cut will reach more viewers.");
    }
}

TEST(ExportedVideosReply, ATallVideoPastThreeMinutesCarriesTheNote) {
    const Project project = blank_board_project(185.0f, Shape::Wide);
    const std::vector<ShapeOutput> tall = {{Shape::Wide, "talk (wide).mp4"},
                                           {Shape::Tall, "talk (tall).mp4"}};
    const json reply = exported_videos_reply(project, tall);
    EXPECT_EQ(reply["videos"], json::parse(R"([{"shape": "wide", "video": "talk (wide).mp4"},
                                                {"shape": "tall", "video": "talk (tall).mp4"}])"));
    // The length appears once for the whole call, as the videos differ in shape and not in time.
    EXPECT_EQ(reply["secs"], 185.0);
    ASSERT_EQ(reply["notes"].size(), 1u);
    EXPECT_NE(reply["notes"][0].get<std::string>().find("3:05"), std::string::npos);

    const std::vector<ShapeOutput> wide = {{Shape::Wide, "talk.mp4"}};
    // The same 185 s without a tall or square video: `notes` is still there, as an empty array.
    EXPECT_EQ(exported_videos_reply(project, wide)["notes"], json::array());
}

// At 25 frames a second this is 0.08 * 25 = 2 frames, which keeps each render short.
constexpr float board_secs = 0.08f;

// A session on a blank wide board of two frames, saved at work/talk.tavrodoc, run from work.
class RenderToolsTest : public testing::Test {
  protected:
    RenderToolsTest() {
        fs::create_directories(work);
        session.project = blank_board_project(board_secs, Shape::Wide);
        // Nothing is written here: the file appears when a tool first saves the session.
        session.path = work / "talk.tavrodoc";
    }

    ToolResult call(std::string_view tool, std::string_view args) {
        // Relative names in `args` resolve from the current folder, so it has to be `work` for as
        // long as the call runs.
        const test::WorkingFolder in_work(work);
        return call_tool(session, tool, json::parse(args));
    }

    // Members are built in the order declared: the temporary folder first, as the others take
    // their paths from it, and the session last, once the variables point into that folder.
    test::TempDir temp;
    test::ScopedEnv home{"HOME", (temp.path() / "home").string()};
    test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", (temp.path() / "config").string()};
    test::ScopedEnv cache{"XDG_CACHE_HOME", (temp.path() / "cache").string()};
    fs::path work = temp.path() / "work";
    McpSession session = new_mcp_session(std::nullopt).session;
};

TEST_F(RenderToolsTest, ExportVideoWritesEachShapeAtItsSize) {
    struct Video {
        std::string file;
        std::string shape;
        std::string size;  // by ffprobe
    };
    // The quality is the shorter side: 720 gives 720x1280 for tall and 360 gives 640x360 for wide.
    // Two different shapes put the shape into the file names, while "wide,wide" counts as one
    // video and keeps the plain name. The text "false" has to be read as false, as a background
    // call would reply with jobs and not videos.
    const struct {
        std::string_view args;
        std::vector<Video> videos;  // in the reply's order
    } cases[] = {
        // A quality written as text is that number.
        {R"({"out": "talk.mp4", "shape": "tall,square", "quality": "720"})",
         {{"talk (tall).mp4", "tall", "720x1280"}, {"talk (square).mp4", "square", "720x720"}}},
        {R"({"out": "talk.mp4", "shape": "wide,wide", "quality": 360})",
         {{"talk.mp4", "wide", "640x360"}}},
        {R"({"out": "q.mp4", "quality": 360.0})", {{"q.mp4", "wide", "640x360"}}},
        {R"({"out": "b.mp4", "background": "false", "quality": 360})",
         {{"b.mp4", "wide", "640x360"}}},
        {R"({"out": "-v.mp4", "quality": 360})", {{"-v.mp4", "wide", "640x360"}}},
    };
    for (const auto& c : cases) {
        // Empties the folder so that the listing at the end of the loop holds this case's files
        // and none of an earlier case's.
        fs::remove_all(work);
        fs::create_directories(work);
        const ToolResult reply = call("export_video", c.args);
        ASSERT_TRUE(reply.has_value()) << c.args << ": " << reply.error();
        json videos = json::array();
        // The project file belongs in the listing although the loop has just deleted it: the
        // export saves the session before it renders.
        std::vector<std::string> files = {"talk.tavrodoc"};
        for (const Video& video : c.videos) {
            videos.push_back({{"shape", video.shape}, {"video", video.file}});
            files.push_back(video.file);
            // The name is joined to the absolute folder, so ffprobe can't take "-v.mp4" for one of
            // its options.
            EXPECT_EQ(probed_video_size(work / video.file), video.size)
                << c.args << " " << video.file;
        }
        EXPECT_EQ(*reply,
                  (json{{"notes", json::array()}, {"secs", board_secs}, {"videos", videos}}))
            << c.args;
        // The videos come in the order asked for, tall before square, while the folder's entries
        // are compared in name order.
        std::ranges::sort(files);
        EXPECT_EQ(test::folder_entries(work), files) << c.args;
    }
}

// A call whose out or shape is refused fails before the save: the file is not written again (its
// inode stays), and a session without a path gets none.
TEST_F(RenderToolsTest, ABadOutOrShapeSavesNothing) {
    // One real save first, which gives the file an inode to compare with and brings the session's
    // count of saves to 1.
    ASSERT_TRUE(call("save_project", "{}").has_value());
    const ino_t saved = inode_of(work / "talk.tavrodoc");
    // Puts the session ahead of its file, so that a save made by mistake would have something new
    // to write.
    session.project.title = "Changed since the save";
    const struct {
        std::string_view tool;
        std::string_view args;
        std::string error;
    } cases[] = {
        {"export_video", "{}", "out is required"},
        {"export_video", R"({"out": 7})", "out must be text."},
        {"export_video", R"({"out": "v.mp4", "shape": "oval"})",
         "Unknown shape 'oval'. Use wide (16:9), tall (9:16), square (1:1) or all."},
        {"export_video", R"({"out": "v.mp4", "shape": ""})",
         "Give a shape: wide, tall, square or all."},
        {"export_video", R"({"out": "gone/v.mp4", "background": true})",
         "Couldn't create the file gone/v.mp4: No such file or directory."},
        {"export_video", R"({"out": "talk.tavrodoc/v.mp4", "shape": "all"})",
         "Couldn't create the file talk.tavrodoc/v (wide).mp4: Not a directory."},
        {"render_frame", R"({"time": 1})", "out is required"},
        {"render_frame", R"({"out": "f.png", "shape": "oval"})",
         "Unknown shape 'oval'. Use wide, tall or square."},
    };
    // The last two paths export_video refuses fail for different reasons: "gone" doesn't exist,
    // and talk.tavrodoc is a file where a folder is needed. With "all", the error names the first
    // shape's file, since that is the one it tried to create.
    for (const auto& c : cases) {
        const ToolResult reply = call(c.tool, c.args);
        EXPECT_EQ(reply, ToolResult(std::unexpected(c.error))) << c.tool << " " << c.args;
        EXPECT_EQ(inode_of(work / "talk.tavrodoc"), saved) << c.tool << " " << c.args;
        EXPECT_EQ(session.saves, 1u) << c.tool << " " << c.args;
    }
    EXPECT_EQ(test::folder_entries(work), std::vector<std::string>{"talk.tavrodoc"});

    // A save without a path would pick one under Documents and make the folder, so a missing
    // folder shows that the refusal came first.
    McpSession pathless = new_mcp_session(std::nullopt).session;
    const test::WorkingFolder in_work(work);
    EXPECT_FALSE(call_tool(pathless, "render_frame", json::object()).has_value());
    EXPECT_FALSE(pathless.path.has_value());
    EXPECT_FALSE(fs::exists(temp.path() / "home" / "Documents"));
}

TEST_F(RenderToolsTest, RenderFrameRepliesWithTheTimeAsGiven) {
    // The reply carries the time as a float widened to double, 1.1 as 1.100000023841858, while the
    // note writes it short. The time "1" given as text counts as a number, and " Portrait" is tall
    // despite its space and capital. The folder `shots` is not made here: render_frame has to
    // create it.
    const struct {
        std::string_view args;
        std::string_view reply;
        std::string size;
    } cases[] = {
        // Past the video's end: its last moment, with a note.
        {R"({"out": "f.png", "time": 1.1})",
         R"({"notes": ["time 1.1 is past the video's end: the picture shows its last moment, at )"
         R"(0.08 s."], "picture": "f.png", "shape": "wide", "time": 1.100000023841858})",
         "1280x720"},
        {R"({"out": "f.png", "time": 0.05})",
         R"({"notes": [], "picture": "f.png", "shape": "wide", "time": 0.05000000074505806})",
         "1280x720"},
        {R"({"out": "shots/f.png", "time": "1", "shape": " Portrait"})",
         R"({"notes": ["time 1 is past the video's end: the picture shows its last moment, at )"
         R"(0.08 s."], "picture": "shots/f.png", "shape": "tall", "time": 1})",
         "720x1280"},
    };
    for (const auto& c : cases) {
        const ToolResult reply = call("render_frame", c.args);
        ASSERT_TRUE(reply.has_value()) << c.args << ": " << reply.error();
        EXPECT_EQ(*reply, json::parse(c.reply)) << c.args;
        const json expected = json::parse(c.reply);
        // The reply names the picture as the call did, relative to `work`, so it is joined to that
        // folder before the file is read.
        EXPECT_EQ(png_size(work / expected["picture"].get<std::string>()), c.size) << c.args;
    }
    // It saved the project it drew.
    EXPECT_TRUE(fs::exists(work / "talk.tavrodoc"));
}

// Puts the background render program back to the real one when the test ends.
class BackgroundProgramForTest {
  public:
    explicit BackgroundProgramForTest(const std::string& program) {
        set_background_render_program(program);
    }
    // Runs when a failed ASSERT leaves the test early too, so the setting can't reach a later
    // test.
    ~BackgroundProgramForTest() { set_background_render_program(std::nullopt); }
    // A copy would reset the program when it was destroyed, while the first object was still in
    // use.
    BackgroundProgramForTest(const BackgroundProgramForTest&) = delete;
    BackgroundProgramForTest& operator=(const BackgroundProgramForTest&) = delete;
};

TEST_F(RenderToolsTest, BackgroundExportsStartOneJobPerShapeAndRunToDone) {
    const BackgroundProgramForTest program(TAV_PROGRAM);
    // No quality is given, so the videos come out at the default, 1080 on the shorter side, as the
    // sizes at the end of the test show.
    const ToolResult reply =
        call("export_video", R"({"out": "talk.mp4", "shape": "tall,square", "background": true})");
    ASSERT_TRUE(reply.has_value()) << reply.error();
    EXPECT_EQ((*reply)["tip"],
              "Each video renders in its own process and keeps going if this connection closes. "
              "Check them with job_status.");
    const json& jobs = (*reply)["jobs"];
    ASSERT_EQ(jobs.size(), 2u);
    const std::pair<std::string, std::string> wanted[] = {{"tall", "talk (tall).mp4"},
                                                          {"square", "talk (square).mp4"}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(jobs[i]["shape"], wanted[i].first);
        EXPECT_EQ(jobs[i]["out"], (work / wanted[i].second).string());
        EXPECT_EQ(jobs[i]["state"], "queued");
        // The job's id, shape, out and state, and no other field.
        EXPECT_EQ(jobs[i].size(), 4u);
    }

    for (std::size_t i = 0; i < 2; ++i) {
        const std::string id = jobs[i]["job"];
        // Each job gets its own time limit, longer on slow builds, so that a job that hangs fails
        // the test instead of blocking it.
        const auto give_up = std::chrono::steady_clock::now() + 60s * test::build_slowness;
        json status;
        // Polls until the job leaves both "queued" and "running". A job that fails ends the loop
        // at once, and one that runs out of time leaves it in its last state; the check for "done"
        // then prints the whole status.
        do {
            std::this_thread::sleep_for(50ms);
            const ToolResult read = call("job_status", json{{"id", id}}.dump());
            ASSERT_TRUE(read.has_value()) << read.error();
            status = *read;
        } while ((status["state"] == "queued" || status["state"] == "running") &&
                 std::chrono::steady_clock::now() < give_up);
        EXPECT_EQ(status["state"], "done") << status.dump();
        EXPECT_EQ(status["id"], id);
        EXPECT_EQ(status["project"], (work / "talk.tavrodoc").string());
    }
    EXPECT_EQ(probed_video_size(work / "talk (tall).mp4"), "1080x1920");
    EXPECT_EQ(probed_video_size(work / "talk (square).mp4"), "1080x1080");
}

// What a call reported, and the stop it asks once a report counts a card's frames.
class CardStageWatch {
  public:
    struct Report {
        std::uint64_t done = 0;
        std::uint64_t total = 0;
        std::string note;
    };

    // The callback holds a pointer to this object, so the object has to outlive the call it
    // watches.
    CallWatch watch() {
        return {.stop = stop_.get_token(),
                .progress = [this](std::uint64_t done, std::uint64_t total, std::string_view note) {
                    // Guards the list and the time, as reports may come from a thread other than
                    // the one that reads them.
                    const std::lock_guard lock(mutex_);
                    reports_.push_back({done, total, std::string(note)});
                    // Acts on the first such report alone, so the time kept is that of the stop
                    // and later reports don't move it. The time is taken before the stop is asked,
                    // so the wait measured from it covers the whole of the cancel.
                    if (!stopped_at_ && note.find("the next at frame") != std::string_view::npos) {
                        stopped_at_ = std::chrono::steady_clock::now();
                        stop_.request_stop();
                    }
                }};
    }

    std::vector<Report> reports() {
        // Returns a copy made under the lock, so the caller can go through it while reports still
        // arrive.
        const std::lock_guard lock(mutex_);
        return reports_;
    }
    std::optional<std::chrono::steady_clock::time_point> stopped_at() {
        const std::lock_guard lock(mutex_);
        return stopped_at_;
    }

  private:
    std::mutex mutex_;
    std::stop_source stop_;
    std::vector<Report> reports_;
    std::optional<std::chrono::steady_clock::time_point> stopped_at_;
};

std::string card_key_of(const Element& item) {
    // The key under which the card's rendered files are looked up. It is worked out from the
    // item's id, kind and colour, so the test finds the same card that the call renders; an item
    // without a key makes value() throw.
    return card_key(item.id, item.kind, item.color).value().key;
}

// The cards a call renders before its frames: a still renders only those it shows; a call stopped
// while a card renders ends at the card's next frame, having reported the card's frames.
TEST_F(RenderToolsTest, TheCardStageReportsItsFramesAndStopsAtACancel) {
    const test::RealCardEngine engine;
    // A render that hangs would otherwise block the whole run. An ASSERT that fails in here
    // returns from the lambda, not from the test.
    test::within(120s, [&] {
        // Two still cards: at the second's draw start only the first shows.
        Project& project = session.project;
        for (const char* text : {"<p>First</p>", "<p>Second</p>"}) {
            project.elements.push_back(new_element(
                project, Web{.card = test::html_card(text, "", false), .w = 300.0f}, {0, 0}));
        }
        // The moment the second card begins to draw, when there is still nothing of it to see, so
        // the still needs the first card alone.
        const float second_starts = step_times(project.elements, 1).draw_start;
        const ToolResult still =
            call("render_frame", json{{"out", "still.png"}, {"time", second_starts}}.dump());
        ASSERT_TRUE(still.has_value()) << still.error();
        // A card that rendered to its end has its meta data, and one that was never begun has no
        // folder at all.
        EXPECT_TRUE(read_card_meta(card_key_of(project.elements[0])).has_value());
        EXPECT_FALSE(fs::exists(card_dir(card_key_of(project.elements[1]))))
            << "a card the picture doesn't show was rendered";

        // The time 100 lies past the end, so the still shows the last moment, where the bar is on
        // the board. The colour goes into the card's CSS, which gives each case a card of its own
        // to render.
        const struct {
            std::string_view tool;
            std::string_view args;
            std::string_view colour;
            std::uint64_t frames;  // the call's own: a still's picture, the video's frames
        } cases[] = {
            {"render_frame", R"({"out": "bar.png", "time": 100})", "#c33", 1},
            {"export_video", R"({"out": "bar.mp4", "quality": 360})", "#33c", 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.tool);
            // A bar growing for 6 s: 151 frames, seconds of rendering.
            session.project = blank_board_project(board_secs, Shape::Wide);
            // At 25 frames a second 6 s make 150 steps, and the frame at the start makes 151.
            // Doubled braces in the format string come out as single ones; the lone pair takes the
            // colour.
            session.project.elements.push_back(new_element(
                session.project,
                Web{.card = test::html_card(
                        "<div id='bar'></div>",
                        fmt::format("#bar{{height:20px;background:{};animation:grow 6s linear}} "
                                    "@keyframes grow{{from{{width:0}}to{{width:200px}}}}",
                                    c.colour),
                        true),
                    .w = 300.0f},
                {0, 0}));
            // Worked out from the project for the export, because the card's step adds to the
            // board's 0.08 s.
            const std::uint64_t frames =
                c.frames != 0 ? c.frames
                              : export_frame_count(compute_total_secs(session.project), 25.0f);
            // One watch for each case: a stop source that has been stopped stays so, and would
            // cancel the second call from the start.
            CardStageWatch watched;
            ToolResult result;
            {
                const test::WorkingFolder in_work(work);
                result = call_tool(session, c.tool, json::parse(c.args), watched.watch());
            }
            // Read straight after the call returns, so the checks below don't count towards the
            // time the cancel took.
            const auto ended = std::chrono::steady_clock::now();

            // Reports while the project is prepared (a loaded machine's) come first; the card's
            // come before any of the call's own drawing.
            const std::vector<CardStageWatch::Report> reports = watched.reports();
            const auto preparing = [](const auto& report) { return report.note == preparing_note; };
            const auto drawing = std::ranges::find_if_not(reports, preparing);
            // Has to be an ASSERT, as the next line reads through the iterator.
            ASSERT_NE(drawing, reports.end());
            EXPECT_TRUE(drawing->note.starts_with("Drawing the cards: 0 of 1 done"))
                << drawing->note;
            // Once the cards have begun, no later report may go back to preparing.
            EXPECT_TRUE(std::none_of(drawing, reports.end(), preparing));
            const std::optional stopped_at = watched.stopped_at();
            ASSERT_TRUE(stopped_at)
                << "no report counted the card's frames: " << reports.back().note;
            // Sure to find one: stopped_at is set by a report with these same words, and the
            // ASSERT above has shown that it is set.
            const auto counted = std::ranges::find_if(reports, [](const auto& report) {
                return report.note.find("the next at frame") != std::string::npos;
            });
            // The total covers the whole call, its own frames and the card's: 1 + 151 = 152 for
            // the still. None of the call's own are done yet, so `done` is the card's count and
            // has to match the number in the note.
            EXPECT_EQ(counted->total, frames + 151) << counted->note;
            EXPECT_TRUE(counted->note.ends_with(fmt::format("{} of 151", counted->done)))
                << counted->note;

            EXPECT_EQ(result, std::unexpected(std::string(call_cancelled)));
            // The pages' commands in flight end first: seconds on a busy machine, where the
            // card's whole render takes a minute.
            EXPECT_LT(ended - *stopped_at, 15s * test::build_slowness);
            EXPECT_FALSE(read_card_meta(card_key_of(session.project.elements[0])))
                << "the card rendered to its end";
            // A cancelled call leaves no output file under the name it was given.
            EXPECT_FALSE(fs::exists(work / (c.tool == "render_frame" ? "bar.png" : "bar.mp4")));
        }
    });
}

}  // namespace
}  // namespace tav
