/*
 * Tests how items reach the board: add_element places one item, import_picture makes one out of a
 * file, and finish_inserted_items completes a run of items that is already in the project. The
 * tests build an editor on an empty project, act, then read its shared state: the project, the
 * selection, the textures, the status message and the list of background tasks. Tests that could
 * start a download run under OfflineEngines, which is declared before the editor so that it is
 * destroyed after it. Texture tests also have to prepare the textures and take the store's delta
 * before they can see a picture's pixels.
 */
#include "app/add_items.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/edit_history.h"
#include "app/job_workers.h"
#include "base/vec2_ops.h"
#include "board/prepare_textures.h"
#include "gfx/png.h"
#include "render/thorvg/thorvg_slot.h"
#include "tests/app/editor_fixture.h"
#include "tests/app/fifo_guard.h"
#include "tests/app/offline_engines.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/render/png_header.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// An editor on an empty project, looking at `centre`.
struct EmptyEditor : test::EditorFixture {
    explicit EmptyEditor(Vec2 centre = {}) {
        app->project = new_project();
        app->committed = app->project;
        app->view_centre = centre;
        next_frame(1.0);
    }
    Element& item(std::size_t index) { return app->project.elements.at(index); }
};

std::vector<Vec2> positions(const Project& project) {
    std::vector<Vec2> at;
    for (const Element& item : project.elements)
        at.push_back(item.pos);
    return at;
}

// Positions are whole units, however the view or a drop left the point: halves go away from zero.
TEST(AddElement, ItemsWithoutAPointSpreadAroundTheViewCentre) {
    for (const Vec2 centre : {Vec2{0, 0}, Vec2{960, 540}, Vec2{-12.5f, 7.25f}}) {
        SCOPED_TRACE(testing::Message() << centre.x << ", " << centre.y);
        EmptyEditor f(centre);
        std::vector<Vec2> expected;
        // Each item adds 37 to x within a range of 160 and 53 to y within a range of 120, starting
        // at -80 and -60. The sixth item has five before it: 5 × 37 = 185 leaves 25, so x is -55,
        // and 5 × 53 = 265 leaves 25, so y is -35.
        for (const Vec2 offset : {Vec2{-80, -60}, Vec2{-43, -7}, Vec2{-6, 46}, Vec2{31, -21},
                                  Vec2{68, 32}, Vec2{-55, -35}}) {
            add_element(*f.app, Drawing{"Rocket"}, std::nullopt);
            // With the centre at -12.5, the first x is -12.5 - 80 = -92.5, which becomes -93.
            expected.push_back(rounded({centre.x + offset.x, centre.y + offset.y}));
            EXPECT_EQ(f.app->selection, f.app->project.elements.size() - 1);
        }
        EXPECT_EQ(positions(f.app->project), expected);
    }
    EmptyEditor f({0, 0});
    add_element(*f.app, Drawing{"Rocket"}, Vec2{10.4f, -3.5f});
    EXPECT_EQ(f.app->project.elements.back().pos, (Vec2{10, -4}));
    // A count far past any project stays a point near the centre.
    const Vec2 far = spread_point({100, 100}, std::size_t{1} << 40);
    // The bounds are the centre with 80 on either side in x and 60 in y, the upper ones left out.
    // The count times 37 doesn't fit in 32 bits, so a spread worked out in a narrow type could
    // leave them.
    EXPECT_TRUE(far.x >= 20 && far.x < 180 && far.y >= 40 && far.y < 160) << far.x << ", " << far.y;
}

TEST(AddElement, GoesRightAfterTheSelectionOrAtTheEnd) {
    const struct {
        std::optional<std::size_t> selected;
        std::optional<Vec2> point;
        std::size_t index;
    } cases[] = {
        {2, std::nullopt, 3},
        {4, std::nullopt, 5},
        {0, Vec2{7, -9}, 1},
        {std::nullopt, std::nullopt, 5},
        {std::nullopt, Vec2{7, -9}, 5},
    };
    for (const auto& c : cases) {
        // 99 only labels the cases without a selection.
        SCOPED_TRACE(testing::Message() << "selected " << c.selected.value_or(99));
        EmptyEditor f({100, 200});
        for (int i = 0; i < 5; ++i)
            f.app->project.elements.push_back(new_element(f.app->project, Drawing{"Star"}, {}));
        f.app->selection = c.selected;
        add_element(*f.app, Text{"Hi", 56, "Clean"}, c.point);
        ASSERT_EQ(f.app->project.elements.size(), 6u);
        EXPECT_EQ(f.app->selection, c.index);
        const Element& added = f.item(c.index);
        EXPECT_TRUE(std::holds_alternative<Text>(added.kind));
        // The id is the next one after the five already there, even when the item lands in the
        // middle of the list.
        EXPECT_EQ(added.id, 6u);
        // The spread counts the items before the insertion: five.
        EXPECT_EQ(added.pos, c.point.value_or(Vec2{100 - 55, 200 - 35}));
    }
}

TEST(ImportPicture, SizesThePictureFromItsHeaderAfterTheDecodersCap) {
    const test::TempDir temp;
    // The long side ends at 520 and the other keeps the proportion, for small pictures too: 1 × 1
    // grows to 520 × 520. 4000 × 1000 is first capped to 2048 × 512, and 512 × 520 / 2048 = 130. A
    // width of 3 beside 65535 would be capped to about 0.09 pixels, so it counts as 1.
    const struct {
        uint32_t width;
        uint32_t height;
        float w;
        float h;
    } cases[] = {
        {4000, 1000, 520, 130},
        {100, 400, 130, 520},
        // Capped to 2048 × 410 first, then 410 × 520 / 2048 in 32-bit floats.
        {5000, 1000, 520, 410.0f * (520.0f / 2048.0f)},
        {1, 1, 520, 520},
        {3, 65535, 520.0f / 2048.0f, 520},  // the short side never below one pixel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const fs::path file = temp.path() / "picture.png";
        test::write_file(file, test::png_header(c.width, c.height));
        EmptyEditor f;
        import_picture(*f.app, f.ctx, file, Vec2{5, 6});
        ASSERT_EQ(f.app->project.elements.size(), 1u);
        const Element& added = f.item(0);
        EXPECT_EQ(std::get<Image>(added.kind), (Image{file.string(), c.w, c.h}));
        EXPECT_EQ(added.pos, (Vec2{5, 6}));
        EXPECT_EQ(added.reveal, Reveal::Stages);
        EXPECT_FALSE(f.app->status);
    }
}

TEST(ImportPicture, AFileWhoseHeaderDoesNotReadAddsNothingAndNeverWaits) {
    const test::TempDir temp;
    const fs::path dir = temp.path();
    test::write_file(dir / "damaged.png", "\x89PNG\r\n\x1a\n but nothing after");
    test::write_file(dir / "empty.png", "");
    test::write_file(dir / "zero.png", test::png_header(0, 0));
    test::write_file(dir / "narrow.png", test::png_header(0, 100));
    // This makes 268,468,225 pixels. The limit it breaks can't be one on a single side, as the
    // test above accepts a height of 65535.
    test::write_file(dir / "huge.png", test::png_header(16385, 16385));
    test::write_file(dir / "notes.txt.png", "Just some words.");
    fs::create_directory(dir / "folder.png");
    const fs::path fifo = dir / "fifo.png";
    // Opening a FIFO to read normally blocks until a writer opens it too, so an import that opened
    // it plainly would hang the editor.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const char* name : {"damaged.png", "empty.png", "zero.png", "narrow.png", "huge.png",
                             "notes.txt.png", "folder.png", "fifo.png", "missing.png"}) {
        SCOPED_TRACE(name);
        EmptyEditor f;
        // An item that is already there and selected makes a stray insertion or a moved selection
        // visible.
        f.app->project.elements.push_back(new_element(f.app->project, Drawing{"Star"}, {}));
        f.app->selection = 0;
        const Project before = f.app->project;
        const fs::path fifos[] = {fifo};
        EXPECT_TRUE(test::ends_without_waiting(
            [&] { import_picture(*f.app, f.ctx, dir / name, std::nullopt); }, fifos));
        EXPECT_EQ(f.app->status, "That picture couldn't be opened.");
        EXPECT_EQ(f.app->project, before);
        EXPECT_EQ(f.app->selection, 0u);
    }
}

// The colour of the first pixel that the store was last given for the texture under `key`.
std::optional<gfx::Color32> first_pixel(const gfx::TexturesDelta& delta, const BoardTextures& board,
                                        std::string_view key) {
    // Goes from the key to the texture's id, then looks for that id in the delta. No value means
    // that the key has no cached texture or that this delta doesn't carry it, so a picture that
    // wasn't uploaded again fails the comparison with its colour.
    const std::optional<ItemTexture> texture = cached_texture(board, key);
    if (!texture) return std::nullopt;
    for (const auto& [id, image] : delta.set) {
        if (id == texture->id) return std::get<gfx::ColorImage>(image.image).pixels.at(0);
    }
    return std::nullopt;
}

void write_solid_png(const fs::path& path, uint32_t width, uint32_t height, gfx::Color32 colour) {
    std::vector<uint8_t> rgba;
    for (uint32_t i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, colour.a});
    // ASSERT returns from this helper only: the calling test records the failure but runs on.
    ASSERT_TRUE(gfx::write_png(path, width, height, rgba));
}

TEST(ImportPicture, AChangedFileAddedAgainShowsItsNewPicture) {
    const test::TempDir temp;
    const fs::path file = temp.path() / "photo.png";
    const gfx::Color32 red{200, 0, 0, 255};
    const gfx::Color32 blue{0, 0, 200, 255};
    write_solid_png(file, 8, 4, red);
    EmptyEditor f;
    import_picture(*f.app, f.ctx, file, std::nullopt);
    prepare_item_textures(f.app->textures, f.gui, f.app->project);
    // Takes the first upload out of the store, so that the later delta holds only what the second
    // import brings.
    const gfx::TexturesDelta first = f.store.take_delta();
    EXPECT_EQ(first_pixel(first, f.app->textures, file.string()), red);
    // The grey image must exist by now, or its absence after the second import would prove
    // nothing.
    ASSERT_TRUE(cached_texture(f.app->textures, file.string() + "#gray"));

    write_solid_png(file, 6, 6, blue);
    import_picture(*f.app, f.ctx, file, std::nullopt);
    // Neither the picture nor a stage image of the old one is kept.
    for (const char* suffix : {"", "#mask", "#sketch", "#gray"})
        EXPECT_FALSE(f.app->textures.textures.contains(file.string() + suffix)) << suffix;
    // The first picture, 8 × 4, would be 520 × 260. The square shows that the size was read from
    // the file again.
    EXPECT_EQ(std::get<Image>(f.item(1).kind), (Image{file.string(), 520, 520}));
    prepare_item_textures(f.app->textures, f.gui, f.app->project);
    const gfx::TexturesDelta second = f.store.take_delta();
    EXPECT_EQ(first_pixel(second, f.app->textures, file.string()), blue);
    const std::optional<ItemTexture> grey =
        cached_texture(f.app->textures, file.string() + "#gray");
    ASSERT_TRUE(grey);
    // Both items share the path and so the texture key. A width of 6, not 8, shows that the grey
    // image was made from the new picture.
    EXPECT_EQ(grey->width, 6u);
}

// This executable has no vector engine: a vector file waits for the download, which fails here.
TEST(ImportVectorPicture, WithoutAnEngineTheLastFileWaitsForOneDownload) {
    ASSERT_FALSE(thorvg_loaded()) << "app_tests runs without a vector engine";
    const test::OfflineEngines offline;
    EmptyEditor f;
    // Three imports in a row: the second and third must not start downloads of their own, only
    // replace the waiting file and its point.
    for (const char* name : {"a.svg", "b.svg", "c.svg"})
        import_picture(*f.app, f.ctx, offline.root() / name, Vec2{1, 2});
    ASSERT_EQ(f.app->tasks.size(), 1u);
    EXPECT_EQ(f.app->tasks[0].label, "Getting the ThorVG engine…");
    EXPECT_EQ(f.app->tasks[0].key, "thorvg");
    EXPECT_EQ(f.app->pending_vector_import,
              std::make_pair(offline.root() / "c.svg", std::optional<Vec2>(Vec2{1, 2})));
    EXPECT_TRUE(f.app->project.elements.empty());
    EXPECT_FALSE(f.app->status);

    // The waiting file is dropped when the download fails, and the board stays empty.
    ASSERT_TRUE(test::drain_until_idle(*f.app, f.ctx));
    EXPECT_FALSE(f.app->pending_vector_import);
    EXPECT_TRUE(f.app->project.elements.empty());
    ASSERT_TRUE(f.app->status);
    EXPECT_NE(*f.app->status, "") << "the download's own failure text";
}

// A project with `before` items, then what a moment just inserted: narrated items and cards.
struct InsertedRun : EmptyEditor {
    InsertedRun() {
        app->project.elements.push_back(narrated("", ""));  // before the run: left alone
        app->project.elements.push_back(new_element(app->project, card(), {}));
        // The two items above are committed and the run added later isn't, so a test's undo can go
        // back to exactly this board.
        commit_changes(*app);
        app->shape_preview_project = app->project;
    }
    Element narrated(std::string model, std::string voice) {
        Element item = new_element(app->project, Drawing{"Star"}, {});
        item.narration = Narration{.text = "Hello",
                                   .model = std::move(model),
                                   .voice = std::move(voice),
                                   .audio = {},
                                   .secs = 0,
                                   .offset = 0};
        return item;
    }
    static Web card() {
        return Web{.card = Card{.template_key = "chart", .fields = {}, .animate = true, .font = ""},
                   .w = 1100,
                   .h = 605,
                   .frames = -1,
                   .fps = 25};
    }
    void insert(Element item) { app->project.elements.push_back(std::move(item)); }
};

TEST(FinishInsertedItems, GivesNarrationsWithoutAModelTheDefaultVoice) {
    const test::OfflineEngines offline;  // no voice model installed: the computer's voice
    InsertedRun f;
    f.insert(f.narrated("", "someone"));
    f.insert(f.narrated("kokoro", "af_heart"));
    f.insert(new_element(f.app->project, Drawing{"Rocket"}, {}));
    f.insert(f.narrated("", ""));
    // The run starts at index 2, after the fixture's own two items, so the narration at index 0
    // lacks a model too but must stay as it is. At index 2 the voice "someone" has no model and is
    // replaced along with it, while the complete pair at index 3 stays.
    finish_inserted_items(*f.app, f.ctx, 2);
    const auto voice = [&](std::size_t i) {
        const std::optional<Narration>& n = f.item(i).narration;
        return n ? n->model + "/" + n->voice : std::string("none");
    };
    EXPECT_EQ(voice(0), "/");
    EXPECT_EQ(voice(2), "system/default");
    EXPECT_EQ(voice(3), "kokoro/af_heart");
    EXPECT_EQ(voice(4), "none");
    EXPECT_EQ(voice(5), "system/default");
}

TEST(FinishInsertedItems, IsOneUndoStepAndDropsTheShapePreview) {
    const test::OfflineEngines offline;
    InsertedRun f;
    const Project before = f.app->project;
    const std::size_t steps = f.app->undo_stack.size();
    f.insert(f.narrated("", ""));
    f.insert(new_element(f.app->project, Drawing{"Rocket"}, {}));
    finish_inserted_items(*f.app, f.ctx, 2);
    EXPECT_FALSE(f.app->shape_preview_project);
    EXPECT_EQ(f.app->undo_stack.size(), steps + 1);
    EXPECT_EQ(f.app->committed, f.app->project);
    EXPECT_TRUE(f.app->unsaved);
    undo(*f.app);
    EXPECT_EQ(f.app->project, before);
}

TEST(FinishInsertedItems, CardsWithoutABrowserStartOneCardEngineDownload) {
    // The run's cards sit at indexes 3 and 4 of five items. A start of 5 therefore leaves only the
    // fixture's card at index 1, which doesn't count, and a start of 9 must be taken as an empty
    // run.
    const struct {
        const char* what;
        std::size_t start;
        bool cards_listed;
        bool browser;
        std::vector<std::string> keys;
    } cases[] = {
        {"two cards", 2, false, false, {"cards"}},
        {"two cards while the download runs", 2, true, false, {"cards"}},
        {"two cards and a browser", 2, false, true, {}},
        {"only cards before the run", 5, false, false, {}},
        {"a start past the end", 9, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::OfflineEngines offline;
        const fs::path browser = offline.root() / "bin" / "chromium";
        // An empty file with the execute permission is enough to count as a browser. It is made in
        // every case, and only the variable decides whether it is found.
        test::touch(browser);
        chmod(browser.c_str(), 0700);
        const test::ScopedEnv chosen("TAVROLIN_BROWSER",
                                     c.browser ? std::optional(browser.string()) : std::nullopt);
        // The search's result is remembered between calls, so it must be forgotten once the
        // variable has changed, and again at the end of the case so that it doesn't reach a later
        // test.
        forget_browser_search();
        InsertedRun f;
        f.insert(new_element(f.app->project, Drawing{"Rocket"}, {}));
        f.insert(new_element(f.app->project, InsertedRun::card(), {}));
        f.insert(new_element(f.app->project, InsertedRun::card(), {}));
        // This task is listed by hand with no worker behind it, so no outcome would ever end it.
        // That is why this case isn't drained below.
        if (c.cards_listed) f.app->tasks.push_back(Task{"Getting the card engine…", "cards"});
        finish_inserted_items(*f.app, f.ctx, c.start);
        std::vector<std::string> keys;
        for (const Task& task : f.app->tasks)
            keys.push_back(task.key);
        EXPECT_EQ(keys, c.keys);
        if (!c.keys.empty()) {
            EXPECT_EQ(f.app->tasks[0].label, "Getting the card engine…");
        }
        if (!c.cards_listed) {
            ASSERT_TRUE(test::drain_until_idle(*f.app, f.ctx));
        }
        forget_browser_search();
    }
}

}  // namespace
}  // namespace tav
