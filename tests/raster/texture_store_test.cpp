/*
 * Checks how a frame's texture changes reach the store: font coverage is converted to texels,
 * colour images replace or patch textures, and freed ids are dropped in a separate later step. The
 * font follows two paths, a snapshot of the whole atlas taken by apply_texture_changes when
 * needed, and update_font_texture, which converts the rows named in a change. The second is tested
 * against the first. Each test has its own store, and several call the functions repeatedly on it,
 * so what an earlier call stored decides what a later one does.
 */
#include "raster/texture_store.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

using gfx::Color32;
using gfx::TextureId;

// The id under which both font paths store their texture.
constexpr TextureId font_id = TextureId::managed(0);

// Without pos the change is a whole image; with pos it is a patch whose top left texel goes to
// that column and row.
gfx::ImageDelta color_image(uint32_t width, uint32_t height, Color32 fill,
                            gfx::Wrap wrap = gfx::Wrap::clamp,
                            std::optional<std::array<uint32_t, 2>> pos = std::nullopt) {
    return {gfx::ColorImage{width, height, std::vector<Color32>(width * height, fill)},
            gfx::TextureOptions{.wrap = wrap}, pos};
}

gfx::ImageDelta coverage_image() {
    return {gfx::CoverageImage{1, 1, {1.0f}}, {}, std::nullopt};
}

// An atlas source that counts its snapshots; each one has coverage `level` everywhere.
struct Atlas {
    int snapshots = 0;
    float level = 1.0f;
    // The function holds a pointer to this Atlas, so the Atlas must outlive it and stay in place.
    // The level is read when the snapshot is taken, not when source() is called.
    std::function<gfx::CoverageImage()> source() {
        return [this] {
            ++snapshots;
            return gfx::CoverageImage{2, 1, {level, level}};
        };
    }
};

// The byte is coverage^0.55 * 255 + 0.5, truncated: 0.5 gives 0.683 * 255 = 174.2 and so 174.
// Coverage outside 0 to 1 is clamped and NaN counts as 0. All four channels get the same byte,
// which is white already multiplied by its alpha.
TEST(TextureStore, FontCoverageBecomesWhiteTexelsRaisedToThePower055) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> coverage{0.0f, 1.0f, 0.5f, 0.25f, 0.001f, 0.9f, -0.5f, 2.0f, nan};
    const std::vector<uint8_t> bytes{0, 255, 174, 119, 6, 241, 0, 255, 0};
    TextureStore store;
    // An empty change list is enough to bring in the font, because the store does not have it yet.
    apply_texture_changes({}, store, [&] { return gfx::CoverageImage{3, 3, coverage}; });
    const SoftTexture& font = store.at(font_id);
    EXPECT_EQ(font.wrap, WrapMode::clamp);
    EXPECT_FALSE(font.mipmapped);
    ASSERT_EQ(font.levels.size(), 1u);
    EXPECT_EQ(font.levels[0].width, 3u);
    EXPECT_EQ(font.levels[0].height, 3u);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t b = bytes[i];
        EXPECT_EQ(font.levels[0].texels[i], (Color32{b, b, b, b})) << coverage[i];
    }
}

// Glyph bitmaps put coverage byte / 255 in the atlas: each such value against the formula.
TEST(TextureStore, EveryGlyphByteBecomesItsRaisedTexel) {
    gfx::CoverageImage atlas{256, 1, std::vector<float>(256)};
    for (uint32_t b = 0; b < 256; ++b)
        atlas.coverage[b] = static_cast<float>(b) / 255.0f;
    TextureStore store;
    apply_texture_changes({}, store, [&] { return atlas; });
    const std::vector<Color32>& texels = store.at(font_id).levels[0].texels;
    for (uint32_t b = 0; b < 256; ++b) {
        // Adding 0.5 before truncating rounds to the nearest byte and keeps the ends exact: 0
        // gives 0.5 and so 0, 255 gives 255.5 and so 255.
        const auto byte = static_cast<uint8_t>(std::pow(atlas.coverage[b], 0.55f) * 255.0f + 0.5f);
        EXPECT_EQ(texels[b], (Color32{byte, byte, byte, byte})) << b;
    }
}

// Either reason alone causes a refresh, and both together still take one snapshot, not two.
TEST(TextureStore, TheFontIsRefreshedWhenCoverageArrivesOrItIsMissing) {
    struct Case {
        bool font_stored;
        bool coverage_in_delta;
        bool refreshed;
    };
    const Case cases[] = {
        {false, false, true},
        {false, true, true},
        {true, true, true},
        {true, false, false},
    };
    for (const Case& c : cases) {
        TextureStore store;
        Atlas atlas;
        if (c.font_stored) {
            apply_texture_changes({}, store, atlas.source());
            // The snapshot that set up the stored font must not count towards the one under test.
            atlas.snapshots = 0;
        }
        // Changed after the first snapshot so that old and new texels differ: 255 if the stored
        // font was kept, 174 if it was refreshed.
        atlas.level = 0.5f;
        gfx::TexturesDelta delta;
        // An ordinary colour image travels along in every case, to show that it does not cause a
        // refresh by itself.
        delta.set.emplace_back(TextureId::user(3), color_image(1, 1, gfx::white));
        // Font coverage under any id only marks the font; the snapshot is what gets stored.
        if (c.coverage_in_delta) delta.set.emplace_back(TextureId::user(4), coverage_image());
        apply_texture_changes(delta, store, atlas.source());

        EXPECT_EQ(atlas.snapshots, c.refreshed ? 1 : 0);
        EXPECT_FALSE(store.contains(TextureId::user(4)));
        const uint8_t expected = c.refreshed ? 174 : 255;
        EXPECT_EQ(store.at(font_id).levels[0].texels,
                  std::vector<Color32>(2, (Color32{expected, expected, expected, expected})))
            << c.font_stored << c.coverage_in_delta;
    }
}

// The font texture kept up to date row by row holds what a snapshot of the whole atlas gives.
TEST(TextureStore, FontRowsUpdatedInPlaceMatchAWholeSnapshot) {
    gfx::CoverageImage atlas{4, 3, std::vector<float>(12, 0.0f)};
    // A new store on each call forces a conversion of the whole atlas. The texels are returned by
    // value, since that store is gone when the call ends.
    const auto snapshot = [&atlas] {
        TextureStore reference;
        apply_texture_changes({}, reference, [&atlas] { return atlas; });
        return reference.at(font_id).levels[0].texels;
    };
    // The row must lie within the atlas's current height, as nothing here checks it.
    const auto set_row = [&atlas](uint32_t row, float value) {
        std::fill_n(atlas.coverage.begin() + row * atlas.width, atlas.width, value);
    };
    TextureStore store;
    // The steps build on each other: both the atlas and the store carry over, so their order
    // matters. Rows run from first_row up to but not including end_row, and may reach past the
    // atlas, as in 0 to 6 when only 3 rows are left. When the atlas grows from 3 to 6 rows and
    // only row 4 is named, rows 3 and 5 must still come out blank and row 1 must keep its glyphs.
    const struct {
        const char* name;
        std::function<void()> edit;
        gfx::AtlasChange change;
    } steps[] = {
        {"missing: made whole", [] {}, {}},
        {"new glyphs in row 1", [&] { set_row(1, 0.5f); }, {.first_row = 1, .end_row = 2}},
        {"rows 0 and 2, reported as 0 to 3",
         [&] { set_row(0, 0.25f), set_row(2, 1.0f); },
         {.first_row = 0, .end_row = 3}},
        {"cleared at the same size", [&] { atlas.coverage.assign(12, 0.9f); }, {.whole = true}},
        {"grown", [&] { atlas.height = 6, atlas.coverage.resize(24, 0.1f); }, {.whole = true}},
        {"rows past the end are passed over",
         [&] { set_row(5, 0.7f); },
         {.first_row = 5, .end_row = 9}},
        {"cleared back to a smaller size",
         [&] { atlas.height = 3, atlas.coverage.assign(12, 0.3f); },
         {.whole = true}},
        {"grown again",
         [&] { atlas.height = 6, atlas.coverage.assign(24, 0.6f); },
         {.whole = true}},
        // As the atlas reports a clear and a growth: only rows that held or took glyphs.
        {"cleared to a smaller size, naming the rows that held glyphs",
         [&] { atlas.height = 3, atlas.coverage.assign(12, 0.0f), set_row(1, 0.4f); },
         {.first_row = 0, .end_row = 6}},
        {"grown, naming only the new glyph's row",
         [&] { atlas.height = 6, atlas.coverage.resize(24, 0.0f), set_row(4, 0.8f); },
         {.first_row = 4, .end_row = 5}},
        {"cleared and grown again between two updates",
         [&] { atlas.coverage.assign(24, 0.0f), set_row(0, 0.2f); },
         {.first_row = 0, .end_row = 5}},
        {"grown with nothing new", [&] { atlas.height = 12, atlas.coverage.resize(48, 0.0f); }, {}},
    };
    // The most texels the font texture has held: within that, its memory is kept.
    std::size_t largest = 0;
    for (const auto& [name, edit, change] : steps) {
        SCOPED_TRACE(name);
        edit();
        // The old texels' place and size, taken before the update may free them.
        const std::vector<Color32>* before =
            store.contains(font_id) ? &store.at(font_id).levels[0].texels : nullptr;
        // Kept for comparing addresses only. The update may free this memory, so it must not be
        // read through afterwards.
        const Color32* buffer = before != nullptr ? before->data() : nullptr;
        const std::size_t before_size = before != nullptr ? before->size() : 0;
        update_font_texture(atlas, change, store);
        const SoftTexture& font = store.at(font_id);
        EXPECT_EQ(font.levels[0].width, atlas.width);
        EXPECT_EQ(font.levels[0].height, atlas.height);
        // Texels are compared over the whole atlas, so a changed row that the update missed fails
        // here, not just a wrong row among those named.
        EXPECT_EQ(font.levels[0].texels, snapshot());
        if (buffer != nullptr && font.levels[0].texels.size() == before_size) {
            EXPECT_EQ(font.levels[0].texels.data(), buffer) << "converted in place";
        }
        // Shrinking must not give memory back. After the step to 24 texels, going down to 12 and
        // up to 24 again has to stay in the same buffer; the last step needs 48 and may move.
        if (buffer != nullptr && font.levels[0].texels.size() <= largest) {
            EXPECT_EQ(font.levels[0].texels.data(), buffer) << "into the memory it had";
        }
        // Raised after the checks, so that a step which grows past every earlier size is not held
        // to the old buffer.
        largest = std::max(largest, font.levels[0].texels.size());
    }
}

TEST(TextureStore, ColourImagesReplaceOrPatchTextures) {
    TextureStore store;
    Atlas atlas;
    const TextureId id = TextureId::user(1);
    // Sends one change through the same entry point a frame uses. The first call also stores the
    // font, as the store starts empty.
    const auto apply = [&](gfx::ImageDelta change, TextureId target) {
        gfx::TexturesDelta delta;
        delta.set.emplace_back(target, std::move(change));
        apply_texture_changes(delta, store, atlas.source());
    };

    apply(color_image(5, 4, gfx::black, gfx::Wrap::mirrored_repeat), id);
    EXPECT_EQ(store.at(id).wrap, WrapMode::mirrored_repeat);
    EXPECT_TRUE(store.at(id).mipmapped);
    EXPECT_EQ(store.at(id).levels.size(), 3u);

    // A patch writes its rectangle, keeps the texture's size and wrap mode, rebuilds the levels.
    apply(color_image(2, 2, gfx::white, gfx::Wrap::repeat, std::array<uint32_t, 2>{4, 3}), id);
    const SoftTexture& patched = store.at(id);
    EXPECT_EQ(patched.wrap, WrapMode::mirrored_repeat);
    EXPECT_EQ(patched.levels[0].width, 5u);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(patched.levels[0].texels[y * 5 + x],
                      x == 4 && y == 3 ? gfx::white : gfx::black);
        }
    }
    ASSERT_EQ(patched.levels.size(), 3u);

    // A whole image replaces the texture.
    apply(color_image(2, 1, gfx::white, gfx::Wrap::repeat), id);
    EXPECT_EQ(store.at(id).levels[0].width, 2u);
    EXPECT_EQ(store.at(id).wrap, WrapMode::repeat);

    // A patch for an id the store lacks makes a texture of the patch's own size.
    const TextureId fresh = TextureId::user(2);
    // The position (10, 10) is disregarded here: the result is 3 x 2, not a larger texture with
    // the patch placed in it.
    apply(color_image(3, 2, gfx::white, gfx::Wrap::clamp, std::array<uint32_t, 2>{10, 10}), fresh);
    EXPECT_EQ(store.at(fresh).levels[0].width, 3u);
    EXPECT_EQ(store.at(fresh).levels[0].height, 2u);
    EXPECT_EQ(store.at(fresh).levels[0].texels, std::vector<Color32>(6, gfx::white));
}

// Setting and freeing an id in the same delta must leave it usable for the frame in between, so
// apply_texture_changes passes over the free list and remove_freed_textures has to be called after
// drawing.
TEST(TextureStore, FreedTexturesStayUntilTheFrameIsDrawn) {
    TextureStore store;
    Atlas atlas;
    gfx::TexturesDelta delta;
    delta.set.emplace_back(TextureId::user(1), color_image(1, 1, gfx::white));
    // Id 9 was not stored, and freeing it must do no harm.
    delta.free = {TextureId::user(1), TextureId::user(9)};
    apply_texture_changes(delta, store, atlas.source());
    EXPECT_TRUE(store.contains(TextureId::user(1)));
    remove_freed_textures(delta, store);
    EXPECT_FALSE(store.contains(TextureId::user(1)));
    EXPECT_TRUE(store.contains(font_id));
}

TEST(TextureStore, ImagesThatDoNotMatchTheirSizeAreRefused) {
    TextureStore store;
    Atlas atlas;
    gfx::TexturesDelta delta;
    gfx::ImageDelta short_image = color_image(2, 2, gfx::white);
    // Put in by hand because color_image makes a texel list that matches the size.
    short_image.image = gfx::ColorImage{2, 2, std::vector<Color32>(3)};
    delta.set.emplace_back(TextureId::user(1), short_image);
    EXPECT_THROW(apply_texture_changes(delta, store, atlas.source()), std::invalid_argument);
    // The throw must come from the snapshot, one value for 2 x 2, as the delta is empty. That
    // relies on the failed call before it having stored no font: with a font in the store, an
    // empty delta would take no snapshot and nothing would be refused.
    EXPECT_THROW(apply_texture_changes({}, store,
                                       [] {
                                           return gfx::CoverageImage{2, 2, {0.0f}};
                                       }),
                 std::invalid_argument);
}

}  // namespace
}  // namespace tav
