/*
 * Checks how files dropped on the editor are taken in: first the two helpers that read a name's
 * extension and turn the pointer into a board point, then the whole step run against an editor.
 * DropFixture prepares that editor, and its drop() puts the paths and the pointer into the context
 * and runs drop_step once. The tests write real files into a temporary directory and compare the
 * project and the status afterwards. Table cases build a fresh fixture each, because a drop can
 * replace the whole project and would change the next case's start.
 */
#include "app/drop_step.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/add_items.h"
#include "gfx/png.h"
#include "tests/app/editor_fixture.h"
#include "tests/app/fifo_guard.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// A dot that begins the name starts no extension, so ".png" has none, while "...png" has "png"
// because other characters come before its last dot. A trailing dot gives an empty extension,
// which is a different answer from having none.
TEST(DroppedExtension, IsTheTextAfterTheLastDotInLowerCase) {
    const struct {
        const char* name;
        std::optional<std::string> extension;
    } cases[] = {
        {"Photo.PNG", "png"}, {"song.FLAC", "flac"}, {"archive.tar.Gz", "gz"},
        {"Été.JPEG", "jpeg"}, {"x.ÉPNG", "Épng"},  // only ASCII letters change
        {"notes.", ""},       {"...png", "png"},     {".png", std::nullopt},
        {"..", std::nullopt}, {".", std::nullopt},   {"README", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dropped_extension(c.name), c.extension) << c.name;
}

TEST(DropPoint, IsTheBoardPointUnderThePointerOnlyInsideTheBoardView) {
    // 960 points show 1920 board units at zoom 2: one point a board unit.
    const BoardViewport board{.rect = {{100, 50}, {1060, 590}},
                              .centre = {960, 540},
                              .zoom = 2.0f,
                              .board_width = 1920.0f};
    BoardViewport zoomed_out = board;
    // At this zoom a board unit covers a quarter of a point. The pointer at (600, 330) is (20, 10)
    // from the middle of the view, so it lands (80, 40) units from the centre, at (1040, 580).
    zoomed_out.zoom = 0.5f;
    BoardViewport flat = board;
    // The case puts the pointer at x 100, exactly on the collapsed edge. Edges count as inside, as
    // the corner cases show, so it is the missing width that must give no point here.
    flat.rect.max.x = flat.rect.min.x;
    BoardViewport no_zoom = board;
    // NaN makes every ordered comparison false, so a test like zoom <= 0 would not catch it.
    no_zoom.zoom = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::optional<Vec2> pointer;
        std::optional<BoardViewport> view;
        std::optional<Vec2> point;
    } cases[] = {
        {"the middle", Vec2{580, 320}, board, Vec2{960, 540}},
        {"the top-left corner", Vec2{100, 50}, board, Vec2{480, 270}},
        {"the bottom-right corner", Vec2{1060, 590}, board, Vec2{1440, 810}},
        {"zoomed out", Vec2{600, 330}, zoomed_out, Vec2{1040, 580}},
        {"left of the view", Vec2{99.5f, 300}, board, std::nullopt},
        {"below the view", Vec2{500, 590.5f}, board, std::nullopt},
        {"no pointer", std::nullopt, board, std::nullopt},
        {"no board this frame", Vec2{580, 320}, std::nullopt, std::nullopt},
        {"a view without width", Vec2{100, 300}, flat, std::nullopt},
        {"a zoom that is no number", Vec2{580, 320}, no_zoom, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drop_point(c.pointer, c.view), c.point) << c.what;
}

// An editor on the starter project with music, unsaved edits and a board view of one point a
// board unit (the view's rectangle from (222, 46), 1920 by 1080 board units around (960, 540)).
struct DropFixture : test::EditorFixture {
    DropFixture() {
        // Music and a tempo are already there so that a music drop has something to replace.
        app->project.music = "/music/old.mp3";
        app->project.music_bpm = 120.0f;
        app->project.title = "Unsaved work";
        app->unsaved = true;
        // A dropped picture goes right after the selected item, so it is expected at index 2.
        app->selection = 1;
        app->view_centre = {300, 200};
        next_frame(1.0);
    }

    void drop(std::vector<fs::path> paths, std::optional<Vec2> pointer = std::nullopt) {
        ctx.dropped = DroppedFiles{std::move(paths), pointer};
        drop_step(*app, ctx, board);
    }

    BoardViewport board{.rect = {{222, 46}, {2142, 1126}},
                        .centre = {960, 540},
                        .zoom = 1.0f,
                        .board_width = 1920.0f};
};

// Fills four bytes a pixel with one value and writes PNG data whatever extension the path has. A
// failed ASSERT returns from this helper only, so the calling test would still go on.
void write_picture(const fs::path& path, uint32_t width, uint32_t height) {
    ASSERT_TRUE(gfx::write_png(path, width, height, std::vector<uint8_t>(width * height * 4, 90)));
}

TEST(DropStep, EachFileGoesWhereItsKindBelongs) {
    const test::TempDir temp;
    const fs::path dir = temp.path();
    write_picture(dir / "Photo.PNG", 40, 20);
    // The case still expects "Music added": the extension decides here, and the content need not
    // be sound.
    test::write_file(dir / "song.FLAC", "not even sound");
    test::write_project(dir / "talk.json", 3);
    test::write_project(dir / "talk.tavrodoc", 2);
    test::write_project(dir / "old.QUORVEL", 1);
    // Valid JSON with none of a project's content: the extension leads to the project branch,
    // which must refuse it and leave the open project as it was.
    test::write_file(dir / "job.json", R"({"id":"7","status":"done","progress":1.0})");
    test::write_file(dir / "clip.webp", "RIFF....WEBPVP8 ");
    test::write_file(dir / ".png", "");
    test::write_file(dir / "notes.txt", "words");
    test::write_file(dir / "README", "words");
    fs::create_directory(dir / "folder.png");
    // Opening a FIFO for reading normally blocks until a writer opens it, so a drop that simply
    // opened these files would freeze the editor. One has a picture's extension and one a
    // project's, to cover both branches.
    ASSERT_EQ(mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    const fs::path fifos[] = {dir / "fifo.png", dir / "fifo.json"};

    enum class Effect { none, picture, music, opened };
    const std::string picture_refused = "That picture couldn't be opened.";
    const std::string unknown = "Drop a picture, a music file or a Tavrolin project.";
    const std::string not_project = "That file isn't a Tavrolin project.";
    const struct {
        fs::path path;
        Effect effect;
        std::optional<std::string> status;
        // The starter project's five items; only rows that add a picture or open another project
        // give a different count.
        std::size_t items = 5;
    } cases[] = {
        {dir / "Photo.PNG", Effect::picture, std::nullopt, 6},
        {dir / "song.FLAC", Effect::music, "Music added"},
        {dir / "talk.json", Effect::opened, std::nullopt, 3},
        {dir / "talk.tavrodoc", Effect::opened, std::nullopt, 2},
        {dir / "old.QUORVEL", Effect::opened, std::nullopt, 1},
        {dir / "job.json", Effect::none, not_project},
        {dir / "clip.webp", Effect::none, picture_refused},
        {dir / "folder.png", Effect::none, picture_refused},
        {dir / "fifo.png", Effect::none, picture_refused},
        {dir / "fifo.json", Effect::none, not_project},
        {dir / "missing.gif", Effect::none, picture_refused},
        {dir / ".png", Effect::none, unknown},
        {dir / "..", Effect::none, unknown},
        {dir / "notes.txt", Effect::none, unknown},
        {dir / "README", Effect::none, unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.filename());
        DropFixture f;
        const Project before = f.app->project;
        EXPECT_TRUE(test::ends_without_waiting([&] { f.drop({c.path}); }, fifos));
        EXPECT_EQ(f.app->status, c.status);
        EXPECT_EQ(f.app->project.elements.size(), c.items);
        EXPECT_FALSE(f.ctx.dropped) << "taken in once";
        Project expected = before;
        switch (c.effect) {
            case Effect::none:
                EXPECT_EQ(f.app->project, before);
                break;
            case Effect::picture:
                // The new item is copied from the result, so the comparison shows that it went in
                // at index 2 and that nothing else changed apart from next_id. What the item holds
                // is checked separately below.
                expected.elements.insert(expected.elements.begin() + 2, f.app->project.elements[2]);
                expected.next_id += 1;
                EXPECT_EQ(f.app->project, expected);
                // The 40 by 20 picture is placed 520 wide, and its 2:1 shape gives the height of
                // 260.
                EXPECT_EQ(std::get<Image>(f.app->project.elements[2].kind),
                          (Image{c.path.string(), 520, 260}));
                break;
            case Effect::music:
                expected.music = c.path.string();
                // The 120 beats a minute belonged to the old track, so the tempo must not stay
                // with the new one.
                expected.music_bpm.reset();
                EXPECT_EQ(f.app->project, expected);
                break;
            case Effect::opened:
                // At once, without a question about the unsaved edits.
                EXPECT_EQ(f.app->path, c.path);
                EXPECT_FALSE(f.app->unsaved);
                EXPECT_FALSE(f.app->pending_action);
                break;
        }
    }
}

TEST(DropStep, EntriesWithoutAPathArePassedOverAndTheLastFileSpeaksLast) {
    const test::TempDir temp;
    write_picture(temp.path() / "a.png", 10, 10);
    test::write_file(temp.path() / "tune.mp3", "");
    {
        DropFixture f;
        const Project before = f.app->project;
        // An empty path is skipped without even a message, unlike a file of an unknown kind.
        f.drop({fs::path()});
        EXPECT_EQ(f.app->project, before);
        EXPECT_FALSE(f.app->status);
    }
    DropFixture f;
    // The picture makes six items, the tune replaces the music, and list.txt comes last, so its
    // message is the one left rather than "Music added". A refused file does not undo the ones
    // before it.
    f.drop({fs::path(), temp.path() / "a.png", fs::path(), temp.path() / "tune.mp3",
            temp.path() / "list.txt"});
    EXPECT_EQ(f.app->project.elements.size(), 6u);
    EXPECT_EQ(f.app->project.music, (temp.path() / "tune.mp3").string());
    EXPECT_EQ(f.app->status, "Drop a picture, a music file or a Tavrolin project.");
}

TEST(DropStep, PicturesDroppedOnTheBoardShareItsPointAndSpreadElsewhere) {
    const test::TempDir temp;
    std::vector<fs::path> pictures;
    for (const char* name : {"a.png", "b.jpg", "c.gif"}) {
        pictures.push_back(temp.path() / name);
        // The .jpg and .gif files hold PNG data too and are still added, so a picture's extension
        // need not match its real format.
        write_picture(pictures.back(), 30, 10);
    }
    const struct {
        const char* what;
        std::optional<Vec2> pointer;
        bool on_board;
    } cases[] = {
        {"on the board", Vec2{1182 + 100, 586 - 40}, true},
        {"on the add panel", Vec2{100, 400}, false},
        {"pointer unknown", std::nullopt, false},
    };
    // The view's middle is (1182, 586), so the first pointer is (100, -40) from it. At one point a
    // unit that gives (960 + 100, 540 - 40), or (1060, 500), for all three pictures.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DropFixture f;
        // With nothing selected the pictures go to the end, at indexes 5 to 7 in the order they
        // were dropped.
        f.app->selection.reset();
        f.drop(pictures, c.pointer);
        const std::vector<Element>& items = f.app->project.elements;
        ASSERT_EQ(items.size(), 8u);
        for (std::size_t i = 0; i < 3; ++i) {
            // Off the board, each picture's place comes from the number of items before it, 5, 6
            // and 7, which keeps the three from lying on one another.
            const Vec2 expected =
                c.on_board ? Vec2{1060, 500} : spread_point(f.app->view_centre, 5 + i);
            EXPECT_EQ(items[5 + i].pos, expected) << i;
            EXPECT_EQ(std::get<Image>(items[5 + i].kind).path, pictures[i].string());
        }
        EXPECT_EQ(f.app->selection, 7u);
    }
}

}  // namespace
}  // namespace tav
