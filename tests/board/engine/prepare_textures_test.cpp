/*
 * Fills a project with pictures, vectors and cards whose files lie in a folder of the test's own,
 * runs the texture preparation on it and looks at what came out. Results show in three places: the
 * sizes the texture store was handed, the board's entries by path or card key, and the card render
 * cache, which is reached through free functions and not through the fixture. Background renders
 * run on another thread, so the cases that start one wait for its state to settle before they go
 * on. Each card case takes field values that no other case uses, which keeps their keys apart.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "board/prepare_textures.h"
#include "gfx/png.h"
#include "render/baked_record.h"
#include "render/card_frames.h"
#include "render/card_key.h"
#include "tests/cards/card_engine_places.h"
#include "tests/platform/test_files.h"

namespace tav::prepare_textures_test {
namespace {

const std::string half_red = TAV_ENGINE_FIXTURES "/half_red.svg";

class PrepareTexturesTest : public ::testing::Test {
  protected:
    // Writes a PNG with all four channels of each pixel at 120. The name may hold folders, which
    // are made first, and the byte count is widened to size_t before it is multiplied.
    std::filesystem::path write_picture(const std::string& name, uint32_t width, uint32_t height) {
        const std::filesystem::path path = places.root() / name;
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(gfx::write_png(path, width, height,
                                   std::vector<uint8_t>(std::size_t{width} * height * 4, 120)));
        return path;
    }

    // The reference points into the project's element list, so use it before the next add, which
    // may move the elements.
    Element& add(Kind kind) {
        project.elements.push_back(new_element(project, std::move(kind), {0, 0}));
        return project.elements.back();
    }

    // The sizes of the textures the store was given since it was last asked.
    std::vector<std::array<uint32_t, 2>> made() {
        std::vector<std::array<uint32_t, 2>> sizes;
        // Taking the delta empties it, so a second call reports only what was made in between. A
        // texture that is not a colour image would make std::get throw and fail the case.
        for (const auto& [id, delta] : store.take_delta().set) {
            const auto& image = std::get<gfx::ColorImage>(delta.image);
            sizes.push_back({image.width, image.height});
        }
        return sizes;
    }

    void prepare() { prepare_item_textures(board, gui, project); }

    test::CardEnginePlaces places;  // no browser anywhere, a data folder of its own
    Project project = new_project();
    // The fonts and the store stand before gui because members are initialised in the order they
    // are declared, and gui's initialiser uses both.
    FontContext fonts = build_font_context({});
    gfx::Textures store;
    // Atomic, since the background render thread raises it through the repaint callback while the
    // test thread reads it.
    std::atomic<int> repaints = 0;
    GuiContext gui{.fonts = fonts, .textures = store, .repaint = [this] { ++repaints; }};
    BoardTextures board;
};

TEST_F(PrepareTexturesTest, GrainOnceAndPicturesOncePerPath) {
    const std::string picture = write_picture("hill.png", 40, 30).string();
    add(Image{picture, 400, 300});
    add(Image{picture, 200, 150});  // the same file: one picture, one set of stage images
    add(Image{(places.root() / "missing.png").string(), 10, 10});
    prepare();
    ASSERT_TRUE(board.grain);
    // The grain comes first at 256 by 256, then hill.png and its three stage images, all at the
    // file's 40 by 30 and not at the 400 by 300 or 200 by 150 of the items. The second item and
    // the missing file add nothing.
    EXPECT_EQ(made(), (std::vector<std::array<uint32_t, 2>>{
                          {256, 256}, {40, 30}, {40, 30}, {40, 30}, {40, 30}}));
    for (const char* stage : {"", "#mask", "#sketch", "#gray"})
        EXPECT_TRUE(cached_texture(board, picture + stage)) << stage;
    const std::string missing = std::get<Image>(project.elements[2].kind).path;
    // The key is there but holds no texture, so contains and cached_texture differ for a file that
    // failed.
    EXPECT_TRUE(board.textures.contains(missing));
    EXPECT_FALSE(cached_texture(board, missing));
    // Four entries belong to hill.png and one to the missing file; the grain is held apart in
    // board.grain.
    EXPECT_EQ(board.textures.size(), 5u) << "a missing picture gets an empty entry only";

    // The earlier call to made() drained the store, so whatever it reports now would come from
    // this second run.
    prepare();
    EXPECT_TRUE(made().empty()) << "nothing is read or made again";
}

TEST_F(PrepareTexturesTest, HandPhotoUnlessVector) {
    const std::string photo = write_picture("hand.png", 12, 20).string();
    project.hand_photo = HandPhoto{photo, {0.1f, 0.9f}, 1.0f};
    prepare();
    // A hand photo is loaded at its own size under its plain path, without the stage images that a
    // picture item gets.
    EXPECT_EQ(cached_texture(board, photo)->height, 20u);
    EXPECT_FALSE(board.textures.contains(photo + "#mask"));

    project.hand_photo->path = half_red;
    prepare();
    EXPECT_FALSE(board.textures.contains(half_red)) << "the hand painter renders it";
}

TEST_F(PrepareTexturesTest, VectorStageImagesFromAFrameOf1024) {
    add(Vector{half_red, 400, 100, 0, 0});
    add(Vector{(places.root() / "missing.svg").string(), 100, 100, 0, 0});
    prepare();
    EXPECT_TRUE(board.textures.contains(half_red));
    EXPECT_FALSE(cached_texture(board, half_red)) << "frames come on demand";
    // 1024 by 256 keeps the 4 to 1 shape of the 400 by 100 item: 1024 * 100 / 400 = 256.
    EXPECT_EQ(cached_texture(board, half_red + "#sketch")->width, 1024u);
    EXPECT_EQ(cached_texture(board, half_red + "#sketch")->height, 256u);
    const std::string missing = std::get<Vector>(project.elements[1].kind).path;
    EXPECT_TRUE(board.textures.contains(missing)) << "the engine is there: the file failed";
    EXPECT_FALSE(board.textures.contains(missing + "#mask"));
}

TEST_F(PrepareTexturesTest, ReadyCardShowsItsLastFrame) {
    const struct {
        uint32_t frames;
        uint32_t shown;  // the frame written 10 + n pixels wide
    } cases[] = {{0, 0}, {1, 0}, {3, 2}};
    for (const auto& c : cases) {
        // Both are emptied so that neither the textures nor the card of the round before can
        // satisfy the checks of this one.
        board.textures.clear();
        project.elements.clear();
        // The frame count doubles as the field value, which gives each round a card with different
        // content.
        Element& card = add(Web{Card{.template_key = "stat",
                                     .fields = {{"value", std::to_string(c.frames)}},
                                     .animate = true,
                                     .font = {}},
                                300, 200, 0, 0});
        const std::string key = card_key(card.id, card.kind, card.color)->key;
        // A count of 0 still has one picture on disk, frame 0, hence the max. With 3 frames the
        // files are 10, 11 and 12 pixels wide, so a texture 12 wide proves that frame 2 was
        // loaded.
        for (uint32_t n = 0; n < std::max(c.frames, 1u); ++n) {
            const auto path = card_frame_path(key, n);
            std::filesystem::create_directories(path.parent_path());
            ASSERT_TRUE(gfx::write_png(path, 10 + n, 4, std::vector<uint8_t>((10 + n) * 16, 90)));
        }
        set_card_render(
            key, CardReady{Baked{
                     .w = 300, .h = 200, .px = {10, 4}, .frames = c.frames, .fps = 25, .secs = 0}});
        prepare();
        ASSERT_TRUE(cached_texture(board, key)) << c.frames;
        EXPECT_EQ(cached_texture(board, key)->width, 10 + c.shown) << c.frames;
        EXPECT_TRUE(cached_texture(board, key + "#gray")) << c.frames;
    }
}

// Waits until the card's state is no longer "rendering", as the background worker leaves it.
std::optional<CardRender> settled_state(const std::string& key) {
    // Gives up after 500 waits of 10 ms, about 5 seconds, and then returns the state as it is, so
    // a render that hangs shows up in the caller's checks. Having no state at all also ends the
    // wait.
    for (int i = 0; i < 500; ++i) {
        const std::optional<CardRender> state = load_card_frames(key);
        if (!state || !std::holds_alternative<CardRendering>(*state)) return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return load_card_frames(key);
}

TEST_F(PrepareTexturesTest, EditorRequestsOneBackgroundRenderPerKey) {
    Element& card = add(
        Web{Card{.template_key = "stat", .fields = {{"value", "7"}}, .animate = false, .font = {}},
            300, 200, 0, 0});
    const std::string key = card_key(card.id, card.kind, card.color)->key;
    prepare();
    prepare();  // the same key again: no second worker
    EXPECT_EQ(load_card_frames(key), std::optional<CardRender>(CardRendering{}));
    // The cache notes under the element's id which key that card last asked for.
    EXPECT_EQ(with_card_frame_cache([&](CardFrameCache& cache) { return cache.wanted[card.id]; }),
              key);
    EXPECT_FALSE(board.textures.contains(key));

    // No browser: the worker's render fails, it asks for a repaint, and the failure is left alone.
    const std::optional<CardRender> settled = settled_state(key);
    ASSERT_TRUE(settled && std::holds_alternative<CardFailed>(*settled));
    // The state can settle before the repaint is asked for, so the counter gets a wait of its own,
    // up to 2 seconds.
    for (int i = 0; i < 200 && repaints == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Exactly one, although prepare() ran twice: a second worker would have asked for a second
    // repaint.
    EXPECT_EQ(repaints, 1);
    prepare();
    EXPECT_TRUE(std::holds_alternative<CardFailed>(*load_card_frames(key)));
    EXPECT_FALSE(board.textures.contains(key));
}

// A prepared card costs no look-up on disk in later frames; once the painter found its frames gone
// and forgot the render, or the card changed, its render is asked for again.
TEST_F(PrepareTexturesTest, APreparedCardIsAskedForAgainWhenItsRenderWentOrItChanged) {
    Element& card = add(
        Web{Card{.template_key = "stat", .fields = {{"value", "5"}}, .animate = false, .font = {}},
            300, 200, 0, 0});
    const std::string key = card_key(card.id, card.kind, card.color)->key;
    const auto path = card_frame_path(key, 0);
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(gfx::write_png(path, 10, 4, std::vector<uint8_t>(10 * 16, 90)));
    set_card_render(key, CardReady{Baked{.w = 300, .h = 200, .px = {10, 4}, .fps = 25}});
    prepare();
    ASSERT_TRUE(cached_texture(board, key));

    std::filesystem::remove_all(card_dir(key));
    prepare();
    // Reads the cache directly, because load_card_frames would look on disk, find the frames gone
    // and drop the state that is being checked.
    EXPECT_TRUE(std::holds_alternative<CardReady>(
        with_card_frame_cache([&](CardFrameCache& cache) { return cache.frames.at(key); })));
    EXPECT_FALSE(load_card_frames(key)) << "the painter's look-up forgets it";
    prepare();
    EXPECT_EQ(with_card_frame_cache([&](CardFrameCache& cache) { return cache.wanted[card.id]; }),
              key);
    // Lets this render end before the card is changed, so that the two renders do not overlap.
    EXPECT_TRUE(settled_state(key));

    // The element keeps its id while its key changes, so the wanted entry must move on to the new
    // key.
    std::get<Web>(card.kind).card.fields["value"] = "6";
    const std::string changed = card_key(card.id, card.kind, card.color)->key;
    prepare();
    EXPECT_EQ(with_card_frame_cache([&](CardFrameCache& cache) { return cache.wanted[card.id]; }),
              changed);
    EXPECT_TRUE(settled_state(changed));
}

TEST_F(PrepareTexturesTest, ExportRendersAtOnce) {
    // In this mode the card is rendered inside prepare() itself, so the outcome can be read
    // straight after it without settled_state, and no repaint is asked for.
    board.missing_cards = MissingCards::render;
    Element& card = add(
        Web{Card{.template_key = "stat", .fields = {{"value", "8"}}, .animate = false, .font = {}},
            300, 200, 0, 0});
    const std::string key = card_key(card.id, card.kind, card.color)->key;
    prepare();  // fails at once without a browser: no picture, the failure recorded
    const std::optional<CardRender> state = load_card_frames(key);
    ASSERT_TRUE(state && std::holds_alternative<CardFailed>(*state));
    EXPECT_FALSE(board.textures.contains(key));
    EXPECT_EQ(repaints, 0);
}

// An export meeting a card that the editor's worker is rendering waits for that render's frames
// (here finished on disk, its state not yet ready) rather than painting the stand-in box.
TEST_F(PrepareTexturesTest, ExportWaitsForARenderUnderWay) {
    board.missing_cards = MissingCards::render;
    Element& card = add(
        Web{Card{.template_key = "stat", .fields = {{"value", "9"}}, .animate = false, .font = {}},
            300, 200, 0, 0});
    const std::string key = card_key(card.id, card.kind, card.color)->key;
    // The state is set by hand and no worker stands behind it, so the wait can end only through
    // the files written below.
    set_card_render(key, CardRendering{});
    std::filesystem::create_directories(card_dir(key));
    ASSERT_TRUE(gfx::write_png(card_frame_path(key, 0), 10, 4, std::vector<uint8_t>(10 * 16, 90)));
    const Baked baked{.w = 300, .h = 200, .px = {10, 4}, .fps = 25};
    // The record beside the frame describes the finished render; the last check compares it whole,
    // so it must survive being written and read back.
    test::write_file(card_dir(key) / "meta.json", write_baked_json(baked));
    prepare();
    EXPECT_TRUE(cached_texture(board, key));
    EXPECT_EQ(load_card_frames(key), std::optional<CardRender>(CardReady{baked}));
}

}  // namespace
}  // namespace tav::prepare_textures_test
