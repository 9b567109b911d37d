// Agent calls that write files, each stopped at a spread of moments over its length: a call that
// ends cancelled leaves every file below the project's folder as it found it (the project, its
// media folder, a frame folder and what else they hold), and one that ended before its stop was
// asked leaves its files whole, without a temporary.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "export/output_names.h"
#include "platform/sha256.h"
#include "tests/cli/plain_project.h"
#include "tests/mcp/tools/item_tools_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Every file and folder below a folder by its relative path: the SHA-256 of a file's bytes, "/"
// for a folder.
using Files = std::map<std::string, std::string>;

Files files_below(const fs::path& folder) {
    Files files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        files[name] = entry.is_directory() ? "/" : sha256_hex(test::read_file(entry.path()));
    }
    return files;
}

// Stops at these fractions of the call's own length, from before it begins to near its end.
constexpr double stop_fractions[] = {0.0, 0.1, 0.2, 0.3, 0.45, 0.6};

class CancelledCallsTest : public test::ItemToolsTest {
  protected:
    struct Call {
        std::string tool;
        json args;
        // Writes the project (and whatever stands beside it) afresh before each call.
        std::function<void()> set_up;
    };

    // The call once without a stop, then again from the same files with its stop asked at each of
    // stop_fractions of that first call's length.
    void stop_at_a_spread_of_moments(const Call& call) {
        const Clock::time_point began = Clock::now();
        const ToolResult whole = run(call, std::nullopt);
        ASSERT_TRUE(whole.has_value()) << whole.error();
        const auto length = Clock::now() - began;
        int cancelled = 0;
        for (const double fraction : stop_fractions) {
            SCOPED_TRACE(
                fmt::format("{} stopped at {:.0f}% of its length", call.tool, fraction * 100));
            const auto delay = std::chrono::duration_cast<Clock::duration>(length * fraction);
            const ToolResult result = run(call, delay);
            if (result) {
                // It ended before its stop: its files are whole and in place.
                for (const auto& [name, bytes] : files_below(work))
                    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
                expect_saved(session);
                continue;
            }
            ++cancelled;
            EXPECT_EQ(result.error(), call_cancelled);
            EXPECT_EQ(session.project, before_project);
            EXPECT_EQ(files_below(work), before);
        }
        EXPECT_GT(cancelled, 0);
    }

    // One call from fresh files, its stop asked `delay` after it starts; `before` and
    // `before_project` are what it found.
    ToolResult run(const Call& call, std::optional<Clock::duration> delay) {
        fs::remove_all(work);
        fs::create_directories(work);
        call.set_up();
        session = new_mcp_session(file).session;
        before = files_below(work);
        before_project = session.project;
        std::stop_source stop;
        std::jthread stopper;
        if (delay) {
            stopper = std::jthread([&stop, delay] {
                std::this_thread::sleep_for(*delay);
                stop.request_stop();
            });
        }
        const test::WorkingFolder in_work(work);
        return call_tool(session, call.tool, call.args, CallWatch{.stop = stop.get_token()});
    }

    // One text item, saved at work/p.tavrodoc.
    void write_one_item(const std::function<void(Project&)>& change = {}) {
        Project project = test::plain_project();
        project.elements.push_back(
            new_element(project, Text{"Hello", 60.0f, "Clean"}, {0.0f, 0.0f}));
        if (change) change(project);
        test::write_project(file, project);
    }

    // The item drawn quickly, for a video of few frames.
    void write_short_video() {
        write_one_item([](Project& project) {
            project.elements[0].draw_secs = 0.05f;
            project.elements[0].pause_secs = 0.0f;
            project.elements[0].move_secs = 0.0f;
            project.end_hold_secs = 0.0f;
        });
    }

    fs::path media() const { return work / "p media"; }

    test::ScopedEnv path{"PATH", "/usr/bin:/bin"};
    McpSession session;
    Files before;
    Project before_project;
};

constexpr std::string_view sentence =
    "A sentence long enough that the computer voice takes a moment over it.";

TEST_F(CancelledCallsTest, AddNarrationLeavesTheClipAndTheFolderItFound) {
    const json args = {{"index", 0}, {"text", sentence}, {"model", "system"}};
    {
        SCOPED_TRACE("a new clip in a new media folder");
        stop_at_a_spread_of_moments({"add_narration", args, [this] { write_one_item(); }});
    }
    {
        SCOPED_TRACE("over an earlier clip");
        stop_at_a_spread_of_moments({"add_narration", args, [this] {
                                         const fs::path clip = media() / "narration-1.wav";
                                         fs::create_directories(media());
                                         test::write_file(clip, "an earlier clip");
                                         test::write_file(media() / "notes.txt", "not ours");
                                         write_one_item([&clip](Project& project) {
                                             project.elements[0].narration = Narration{
                                                 "Hi", "system", "default", clip.string(), 0.5f};
                                         });
                                     }});
    }
}

TEST_F(CancelledCallsTest, MakeMusicLeavesTheTrackAndTheFolderItFound) {
    const json args = {{"mood", "Calm"}, {"seconds", 3}};
    {
        SCOPED_TRACE("a new track in a new media folder");
        stop_at_a_spread_of_moments({"make_music", args, [this] { write_one_item(); }});
    }
    {
        SCOPED_TRACE("over an earlier track");
        stop_at_a_spread_of_moments({"make_music", args, [this] {
                                         fs::create_directories(media());
                                         test::write_file(
                                             media() / fmt::format("music-calm-{}.wav", getpid()),
                                             "an earlier track");
                                         write_one_item();
                                     }});
    }
}

TEST_F(CancelledCallsTest, ExportVideoToAFolderLeavesTheFolderItFound) {
    const json args = {{"out", "frames"}, {"quality", 360}};
    {
        SCOPED_TRACE("a new folder");
        stop_at_a_spread_of_moments({"export_video", args, [this] { write_short_video(); }});
    }
    {
        SCOPED_TRACE("a folder of an earlier export's frames and other files");
        stop_at_a_spread_of_moments({"export_video", args, [this] {
                                         const fs::path frames = work / "frames";
                                         fs::create_directories(frames);
                                         for (uint32_t number = 1; number <= 40; ++number) {
                                             test::write_file(frames / frame_file_name(number),
                                                              "an earlier frame");
                                         }
                                         test::write_file(frames / "notes.txt", "not ours");
                                         write_short_video();
                                     }});
    }
}

// One GIF per shape: a cancel while the second is drawn puts back the earlier GIF the first
// replaced.
TEST_F(CancelledCallsTest, ExportVideoOfTwoShapesLeavesTheEarlierVideosItFound) {
    const json args = {{"out", "talk.gif"}, {"shape", "wide,tall"}, {"quality", 360}};
    stop_at_a_spread_of_moments({"export_video", args, [this] {
                                     test::write_file(work / "talk (wide).gif", "an earlier GIF");
                                     write_short_video();
                                 }});
}

}  // namespace
}  // namespace tav
