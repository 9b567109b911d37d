/*
 * Checks how SVG and Lottie files become Vector items on the board, by import, by drop, or after a
 * wait for the engine. With an engine loaded, import_picture() measures the file and adds the item
 * in the same call. Without one, it keeps the file in `pending_vector_import` and lists a download
 * task, and drain_task_outcomes() adds the item when the fetched engine is reported. A loaded
 * engine stays in the process, so the case that starts without one runs in a child process that
 * reports by exit code and standard error.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "app/add_items.h"
#include "app/drop_step.h"
#include "app/task_drain.h"
#include "render/thorvg/thorvg_slot.h"
#include "tests/app/editor_fixture.h"
#include "tests/app/engine_index.h"
#include "tests/app/fifo_guard.h"
#include "tests/app/offline_engines.h"
#include "tests/engine/thorvg/sized_art.h"
#include "tests/platform/build_tree.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace task_outcome;

// An editor on an empty project, looking at (100, 100).
struct EmptyEditor : test::EditorFixture {
    // The starter project is replaced in both `project` and `committed`, so the empty board
    // doesn't stand as an edit not yet recorded.
    EmptyEditor() {
        app->project = new_project();
        app->committed = app->project;
        app->view_centre = {100, 100};
        next_frame(1.0);
    }
};

// The longer side becomes 560 and the other keeps the proportion: 100 by 50 gives 560 by 280, and
// 50 by 200 gives 140 by 560. A single frame is stored as 0 frames, like a still SVG, and a frame
// rate of 0 becomes 30. A huge frame count is kept as it is.
TEST(ImportVectorPicture, SizesTheItemAndTimesItFromTheEngine) {
    const test::TempDir temp;
    const struct {
        const char* file;
        std::string content;
        Vector vector;
    } cases[] = {
        {"wide.svg", test::sized_svg("100", "50"), {"", 560, 280, 0, 30}},
        {"tall.svg", test::sized_svg("50", "200"), {"", 140, 560, 0, 30}},
        {"three-seconds.json", test::timed_lottie(90, 30), {"", 560, 560, 90, 30}},
        {"slow.json", test::timed_lottie(60, 24), {"", 560, 560, 60, 24}},
        {"no-duration.json", test::timed_lottie(48, 0), {"", 560, 560, 48, 30}},
        {"one-frame.json", test::timed_lottie(1, 30), {"", 560, 560, 0, 30}},
        {"endless.json", test::timed_lottie(1e9, 30), {"", 560, 560, 1e9, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = temp.path() / c.file;
        test::write_file(file, c.content);
        EmptyEditor f;
        import_picture(*f.app, f.ctx, file, std::nullopt);
        ASSERT_EQ(f.app->project.elements.size(), 1u) << f.app->status.value_or("");
        const Vector& added = std::get<Vector>(f.app->project.elements[0].kind);
        // The path depends on the temporary folder, so the table leaves it blank and it is
        // compared on its own.
        EXPECT_EQ(added.path, file.string());
        EXPECT_EQ(added.w, c.vector.w);
        EXPECT_EQ(added.h, c.vector.h);
        EXPECT_EQ(added.frames, c.vector.frames);
        EXPECT_FLOAT_EQ(added.fps, c.vector.fps);
        // With no point given, the item goes at the view's centre moved by (-80, -60): (100, 100)
        // gives (20, 40). The offset is the same for every size in the table.
        EXPECT_EQ(f.app->project.elements[0].pos, (Vec2{20, 40}));
        EXPECT_EQ(f.app->selection, 0u);
        EXPECT_FALSE(f.app->status);
        // With the engine at hand nothing may be left waiting and no download may be listed.
        EXPECT_FALSE(f.app->pending_vector_import);
        EXPECT_TRUE(f.app->tasks.empty());
    }
}

// The cases are a cut-off and an empty file, a picture without width, JSON that isn't a usable
// Lottie, a folder and a FIFO. All must give the same message and leave the board empty.
TEST(ImportVectorPicture, AFileTheEngineCannotMeasureAddsNothing) {
    const test::TempDir temp;
    const fs::path dir = temp.path();
    test::write_file(dir / "cut.svg", "<svg");
    test::write_file(dir / "empty.svg", "");
    test::write_file(dir / "no-width.svg", test::sized_svg("0", "100"));
    test::write_file(dir / "garbage.lot", "{\"layers\": 7}");
    fs::create_directory(dir / "folder.svg");
    // A plain open of a FIFO for reading blocks until someone opens it for writing. An import that
    // did so would freeze the editor, so each import is also checked for ending without a wait.
    ASSERT_EQ(mkfifo((dir / "fifo.svg").c_str(), 0600), 0);
    const fs::path fifos[] = {dir / "fifo.svg"};
    for (const char* name :
         {"cut.svg", "empty.svg", "no-width.svg", "garbage.lot", "folder.svg", "fifo.svg"}) {
        SCOPED_TRACE(name);
        EmptyEditor f;
        EXPECT_TRUE(test::ends_without_waiting(
            [&] { import_picture(*f.app, f.ctx, dir / name, std::nullopt); }, fifos));
        EXPECT_EQ(f.app->status, "ThorVG couldn't open that SVG or Lottie file.");
        EXPECT_TRUE(f.app->project.elements.empty());
    }
}

// Both files have a JSON extension, one of them in capitals, so the content has to decide between
// adding an item and opening a project.
TEST(DropStep, ALottieJsonIsAddedAsAVectorAndAProjectJsonOpens) {
    const test::TempDir temp;
    const fs::path lottie = temp.path() / "Wave.JSON";
    test::write_file(lottie, test::timed_lottie(90, 30));
    const fs::path project = test::write_project(temp.path() / "talk.json", 2);
    test::EditorFixture f;
    f.app->selection.reset();
    f.next_frame(1.0);
    // One point a board unit, the board's (960, 540) in the middle of the view.
    const BoardViewport board{
        .rect = {{0, 0}, {1920, 1080}}, .centre = {960, 540}, .zoom = 1.0f, .board_width = 1920};
    f.ctx.dropped = DroppedFiles{{lottie}, Vec2{970, 500}};
    drop_step(*f.app, f.ctx, board);
    // The starter project's five items and the dropped one, which comes last. Its position is the
    // drop point itself, without the offset an import at the view's centre gets.
    ASSERT_EQ(f.app->project.elements.size(), 6u);
    const Element& added = f.app->project.elements.back();
    EXPECT_EQ(std::get<Vector>(added.kind), (Vector{lottie.string(), 560, 560, 90, 30}));
    EXPECT_EQ(added.pos, (Vec2{970, 500}));

    f.ctx.dropped = DroppedFiles{{project}, Vec2{970, 500}};
    drop_step(*f.app, f.ctx, board);
    EXPECT_EQ(f.app->path, project);
    // Opening replaces the board instead of adding to it: six items become the two of the file.
    EXPECT_EQ(f.app->project.elements.size(), 2u);
}

// The state of a download under way is set up by hand: a waiting file, its listed task and the
// worker's answer in the channel. One drain has to clear all three and add the item at the point
// stored with the file, not at the view's centre.
TEST(TaskDrain, TheFetchedEngineAddsThePictureThatWaited) {
    const test::TempDir temp;
    const fs::path file = temp.path() / "wide.svg";
    test::write_file(file, test::sized_svg("100", "50"));
    EmptyEditor f;
    f.app->pending_vector_import.emplace(file, Vec2{3, 4});
    f.app->tasks.push_back(Task{"Getting the ThorVG engine…", "thorvg"});
    f.app->task_results.tx.send(ThorVgFetched{"1.0.1"});
    drain_task_outcomes(*f.app, f.ctx);
    EXPECT_FALSE(f.app->pending_vector_import);
    EXPECT_TRUE(f.app->tasks.empty());
    ASSERT_EQ(f.app->project.elements.size(), 1u);
    EXPECT_EQ(std::get<Vector>(f.app->project.elements[0].kind),
              (Vector{file.string(), 560, 280, 0, 30}));
    EXPECT_EQ(f.app->project.elements[0].pos, (Vec2{3, 4}));
    EXPECT_EQ(f.app->status, "ThorVG 1.0.1 is ready");
}

// Starts with no engine: three SVG files wait for one download from a package index on 127.0.0.1
// that serves a wheel holding the program's own engine, and only the last is added once it is in.
// Exits with 0 when all went so, else says what differed.
[[noreturn]] void fetch_the_engine_for_the_last_of_three() {
    const test::TempDir temp;
    // The data and home folders are fresh, so an engine fetched earlier on this machine isn't
    // picked up. The `no_proxy` entry keeps requests to the local server from going through a
    // proxy set in the environment.
    const test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    const test::ScopedEnv home{"HOME", (temp.path() / "home").string()};
    const test::ScopedEnv no_engine{"BRENSO_THORVG", std::nullopt};
    const test::ScopedEnv no_proxy{"no_proxy", "127.0.0.1"};
    const test::ScopedEnv path{"PATH", "/usr/bin:/bin"};
    const auto fail = [](const std::string& why) {
        std::cerr << "failed: " << why;
        std::exit(1);
    };
    // Everything below rests on an empty slot; with an engine present the imports would add their
    // items at once and no download would start.
    if (thorvg_loaded()) fail("an engine was there before the download");
    test::FixtureServer server;
    if (!test::serve_engine_index(server, temp.path(), TAV_REAL_THORVG)) fail("no wheel");

    std::vector<fs::path> files;
    for (const char* name : {"a.svg", "b.svg", "c.svg"}) {
        files.push_back(temp.path() / name);
        test::write_file(files.back(), test::sized_svg("200", "50"));
    }
    EmptyEditor f;
    // The first import starts the download. The next two find it listed and only replace the
    // waiting file, so one task and the last file remain.
    for (const fs::path& file : files)
        import_picture(*f.app, f.ctx, file, Vec2{7, 8});
    if (f.app->tasks.size() != 1 || f.app->tasks[0].label != "Getting the ThorVG engine…")
        fail(fmt::format("{} tasks listed", f.app->tasks.size()));
    if (!f.app->pending_vector_import || f.app->pending_vector_import->first != files[2])
        fail("the last file isn't the one waiting");
    // Checked before the drain, as that is where a finished download is allowed to change the
    // project.
    if (!f.app->project.elements.empty()) fail("an item came before the engine");
    if (!test::drain_until_idle(*f.app, f.ctx)) fail("the download never ended");
    if (f.app->project.elements.size() != 1) {
        fail(fmt::format("{} items added ({})", f.app->project.elements.size(),
                         f.app->status.value_or("")));
    }
    const Element& added = f.app->project.elements[0];
    // 200 by 50 scaled to a longer side of 560 gives 560 by 140.
    if (std::get<Vector>(added.kind) != Vector{files[2].string(), 560, 140, 0, 30} ||
        added.pos != Vec2{7, 8})
        fail("the item differs");
    if (f.app->pending_vector_import) fail("the file still waits");
    // The death test matches its pattern against standard error, so the success message must go
    // there too.
    std::cerr << "ok: " << f.app->status.value_or("");
    std::exit(0);
}

// The download loads the engine into the process for good: a child of its own, started afresh,
// begins with the slot empty.
TEST(ImportVectorPicture, WithoutAnEngineTheLastFileIsAddedOnceTheDownloadBroughtIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(fetch_the_engine_for_the_last_of_three(), testing::ExitedWithCode(0),
                "ok: ThorVG .* is ready");
}

}  // namespace
}  // namespace tav
