/*
 * Checks how the board loads and keeps textures for its items. Pictures are asked for by source,
 * time and size; card frames are read from PNG files in the data folder and vector frames are
 * drawn at the size asked for, each kind with a cache of its own. The tests watch the caches
 * directly and read the texture store's delta, the list of images set and ids freed, to see what
 * was decoded again and what was let go.
 */
#include <cmath>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "board/board_textures.h"
#include "gfx/png.h"
#include "gfx/textures_store.h"
#include "render/card_frames.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

const std::string half_red = TAV_ENGINE_FIXTURES "/half_red.svg";
const std::string card = "web:00112233aabbccdd";

// The ids a store was given images for since it was last asked, with their sizes.
std::vector<std::pair<gfx::TextureId, std::array<uint32_t, 2>>> images_set(gfx::Textures& store) {
    // Taking the delta empties it, and its list of freed ids goes with it, so a later check of
    // freed ids covers only what happened after this call.
    std::vector<std::pair<gfx::TextureId, std::array<uint32_t, 2>>> set;
    for (const auto& [id, delta] : store.take_delta().set) {
        const auto& image = std::get<gfx::ColorImage>(delta.image);
        set.push_back({id, {image.width, image.height}});
    }
    return set;
}

class BoardTexturesTest : public ::testing::Test {
  protected:
    // Writes frame `n` of the test card, `n + 1` pixels wide so each frame can be told apart.
    void write_card_frame(uint32_t n) {
        const std::filesystem::path path = card_frame_path(card, n);
        std::filesystem::create_directories(path.parent_path());
        // Two rows of four-byte pixels: frame 3 is 4 by 2, or 32 bytes.
        const std::vector<uint8_t> rgba(std::size_t{n + 1} * 2 * 4, 200);
        ASSERT_TRUE(gfx::write_png(path, n + 1, 2, rgba));
    }

    // The order of these members matters: the folder exists before the environment points to it,
    // and the board is destroyed before the store its textures live in.
    test::TempDir root;
    test::ScopedEnv data_home{"XDG_DATA_HOME", root.path().string()};
    gfx::Textures store;
    BoardTextures board;
};

TEST_F(BoardTexturesTest, TexturesArePremultipliedAndFreedWithTheirLastHandle) {
    // Four texels: opaque red, white with no alpha, half-clear white and clear black. The second
    // must lose its colour entirely once premultiplied.
    const std::vector<uint8_t> rgba{255, 0,   0,   255, 255, 255, 255, 0,
                                    255, 255, 255, 128, 0,   0,   0,   0};
    TextureHandle handle = make_texture(store, 2, 2, rgba);
    gfx::TexturesDelta delta = store.take_delta();
    ASSERT_EQ(delta.set.size(), 1u);
    const auto& image = std::get<gfx::ColorImage>(delta.set[0].second.image);
    EXPECT_EQ(image.pixels[0], (gfx::Color32{255, 0, 0, 255}));
    EXPECT_EQ(image.pixels[1], (gfx::Color32{0, 0, 0, 0}));
    EXPECT_EQ(image.pixels[2], gfx::premultiplied(255, 255, 255, 128));
    EXPECT_FALSE(delta.set[0].second.options.mipmaps);
    EXPECT_EQ(delta.set[0].second.options.wrap, gfx::Wrap::clamp);

    // Both handles share one texture, so dropping the first frees nothing and only the second
    // reports the id.
    TextureHandle second = handle;
    handle.reset();
    EXPECT_TRUE(store.take_delta().free.empty());
    second.reset();
    EXPECT_EQ(store.take_delta().free, std::vector{delta.set[0].first});
}

TEST_F(BoardTexturesTest, CachedTextureAnswersOnlyFilledEntries) {
    board.textures["a.png"] = make_texture(store, 1, 1, std::vector<uint8_t>(4, 9));
    // A null entry stands in the map but has no texture; it must answer like a name that is not
    // there.
    board.textures["broken.png"] = nullptr;
    EXPECT_EQ(cached_texture(board, "a.png")->width, 1u);
    EXPECT_FALSE(cached_texture(board, "broken.png"));
    EXPECT_FALSE(cached_texture(board, "missing.png"));
}

TEST_F(BoardTexturesTest, CardFramesByWholeFrameNumber) {
    for (uint32_t n : {0u, 3u})
        write_card_frame(n);
    // The time is cut to a whole frame number, so 3.9 gives frame 3, which is 4 wide. Negative
    // times and NaN fall back to frame 0.
    const struct {
        float t;
        uint32_t width;  // frame n is n + 1 wide
    } cases[] = {{-1.0f, 1}, {0.0f, 1}, {3.9f, 4}, {3.0f, 4}, {NAN, 1}};
    for (const auto& c : cases) {
        const auto texture = load_element_picture(board, store, card, c.t, 0, 0);
        ASSERT_TRUE(texture) << c.t;
        EXPECT_EQ(texture->width, c.width) << c.t;
    }
    // Five loads touch two frames only, so there are two entries and, below, two images.
    EXPECT_EQ(board.card_frames.size(), 2u);
    EXPECT_TRUE(board.card_frames.contains(card + "#0"));
    EXPECT_TRUE(board.card_frames.contains(card + "#3"));
    EXPECT_EQ(images_set(store).size(), 2u) << "each frame decoded once";

    // A frame not written yet gives nothing and is looked for again later.
    EXPECT_FALSE(load_element_picture(board, store, card, 5, 0, 0));
    write_card_frame(5);
    EXPECT_TRUE(load_element_picture(board, store, card, 5, 0, 0));
}

TEST_F(BoardTexturesTest, CardFrameCacheEmptiesOnceFull) {
    // Frames 0 to 48 fill the cache with 49 entries. Loading frame 49 clears them all and then
    // adds itself, which leaves one entry and 49 freed textures.
    for (uint32_t n = 0; n < 50; ++n)
        write_card_frame(n);
    for (uint32_t n = 0; n < 49; ++n)
        ASSERT_TRUE(load_element_picture(board, store, card, float(n), 0, 0));
    EXPECT_EQ(board.card_frames.size(), 49u);
    ASSERT_TRUE(load_element_picture(board, store, card, 49, 0, 0));
    EXPECT_EQ(board.card_frames.size(), 1u);
    EXPECT_TRUE(board.card_frames.contains(card + "#49"));
    EXPECT_EQ(store.take_delta().free.size(), 49u);
}

// Frames stay while each frame uses them, and those no frame used since the last call go at the
// next: neither decoded again while in use nor kept after.
TEST_F(BoardTexturesTest, FramesUnusedSinceTheLastFrameAreLetGo) {
    for (uint32_t n = 0; n < 3; ++n)
        write_card_frame(n);
    // The pictures returned do not keep their textures alive: frame 0 is freed further down while
    // this one is still held.
    const auto first = load_element_picture(board, store, card, 0, 0, 0);
    const auto second = load_element_picture(board, store, card, 1, 0, 0);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(images_set(store).size(), 2u);

    // Both frames were loaded since the start, so the first call frees neither; it only begins a
    // new period of use.
    let_go_unused_frames(board);
    // The same id means the cached texture was found again and not decoded anew.
    EXPECT_EQ(load_element_picture(board, store, card, 1, 0, 0)->id, second->id);
    ASSERT_TRUE(load_element_picture(board, store, card, 2, 0, 0));
    EXPECT_EQ(images_set(store).size(), 1u) << "frame 1 was kept";
    EXPECT_TRUE(store.take_delta().free.empty());

    // Frames 1 and 2 were used since the last call and stay; frame 0 was not and goes.
    let_go_unused_frames(board);
    EXPECT_EQ(store.take_delta().free, std::vector{first->id}) << "frame 0 went unused";
    // Nothing was loaded between the two calls, so both remaining frames go.
    let_go_unused_frames(board);
    EXPECT_EQ(store.take_delta().free.size(), 2u);
    EXPECT_TRUE(board.card_frames.empty() && board.earlier_card_frames.empty());
}

TEST_F(BoardTexturesTest, VectorFramesByPositionAndSize) {
    const auto first = load_element_picture(board, store, half_red, 0.5f, 512, 512);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 512u);
    // The key joins path, time and size, since a vector picture is drawn afresh for each position
    // and each size.
    EXPECT_TRUE(board.vector_frames.contains(half_red + "@0.5@512x512"));
    EXPECT_EQ(load_element_picture(board, store, half_red, 0.5f, 512, 512)->id, first->id);
    const auto other_size = load_element_picture(board, store, half_red, 0.5f, 256, 512);
    const auto other_frame = load_element_picture(board, store, half_red, 3.0f, 512, 512);
    ASSERT_TRUE(other_size && other_frame);
    EXPECT_NE(other_size->id, first->id);
    EXPECT_NE(other_frame->id, first->id);
    EXPECT_TRUE(board.vector_frames.contains(half_red + "@3@512x512"));

    // Not a card: three bytes, or a capital W.
    EXPECT_FALSE(load_element_picture(board, store, "web", 0, 8, 8));
    EXPECT_FALSE(load_element_picture(board, store, "Web:00112233aabbccdd", 0, 8, 8));
    EXPECT_FALSE(load_element_picture(board, store, root.path().string() + "/none.svg", 0, 8, 8));
    // The three failed loads added no entries; these are the three pictures that loaded.
    EXPECT_EQ(board.vector_frames.size(), 3u);
    EXPECT_TRUE(board.card_frames.empty());
}

TEST_F(BoardTexturesTest, VectorFrameCacheEmptiesOnceFull) {
    // Widths 4 to 100 give 97 different keys from one file. The next new size, 200, finds the
    // cache full and empties it before it is added.
    for (uint32_t n = 0; n < 97; ++n)
        ASSERT_TRUE(load_element_picture(board, store, half_red, 0, 4 + n, 4));
    EXPECT_EQ(board.vector_frames.size(), 97u);
    ASSERT_TRUE(load_element_picture(board, store, half_red, 0, 200, 4));
    EXPECT_EQ(board.vector_frames.size(), 1u);
}

}  // namespace
}  // namespace tav
