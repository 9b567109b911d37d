/*
 * Checks the table of hand pictures in three ways: the rows and their lookup by id, the file a
 * row's SVG is written to under the data folder, and the placement numbers measured against real
 * pixels. Row order matters here: the raster picture is at index 0 and the SVGs follow, so tests
 * skip it with subspan(1). Calling gallery_hand_path writes to disk, so the tests that do so first
 * point XDG_DATA_HOME at a temporary folder. The last test joins the parts, passing the path of
 * each written SVG to the vector engine and sampling the result.
 */
#include "render/gallery_hands.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/decode_picture.h"
#include "render/thorvg/thorvg_engine.h"
#include "render/thorvg/vector_picture_p.h"
#include "tests/platform/build_tree.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Copies the bytes into an owning string with an explicit length, so an empty span gives an empty
// string and a zero byte does not end the text.
std::string text_of(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(GalleryHands, AreLookedUpByTheirWholeId) {
    const auto rows = gallery_hands();
    // This has to stop the test on failure, because rows[9] is indexed below and a span does not
    // check its index.
    ASSERT_EQ(rows.size(), 10u);
    const struct {
        std::string id;
        // The row's address, not its contents: the lookup must return a pointer into the same
        // table that gallery_hands() views, and null when no id matches.
        const HandAsset* row;
    } cases[] = {
        {"soft3d-medium", &rows[3]},
        {"photo-marker", &rows[0]},
        {"openmoji", &rows[9]},
        {"Soft3d-medium", nullptr},
        {"", nullptr},
        {"soft3d", nullptr},
        {"soft3d-medium ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(gallery_hand(c.id), c.row);
    }
}

// Only the first picture is a raster one; every other is an SVG, each its own file.
TEST(GalleryHands, OneRasterPictureFirstThenSvgs) {
    const auto rows = gallery_hands();
    EXPECT_FALSE(rows[0].png.empty());
    EXPECT_TRUE(rows[0].svg.empty());
    std::vector<std::string_view> names;
    for (const HandAsset& row : rows.subspan(1)) {
        SCOPED_TRACE(row.id);
        EXPECT_TRUE(row.png.empty());
        EXPECT_TRUE(text_of(row.svg).starts_with("<svg")) << text_of(row.svg).substr(0, 40);
        EXPECT_TRUE(row.file_name.ends_with(".svg"));
        // The strict order gives the wrist a height, and the rendering test samples the midpoint
        // between these two values.
        EXPECT_GT(row.wrist_bottom, row.wrist_top);
        names.push_back(row.file_name);
    }
    // adjacent_find compares neighbours only, so equal names must be brought together first: a, b,
    // a has no equal pair side by side, but sorted to a, a, b it does.
    std::ranges::sort(names);
    EXPECT_EQ(std::ranges::adjacent_find(names), names.end());
}

// Each test gets a fresh fixture and so starts with an empty data folder. Members are built in the
// order declared: the folder must exist before the variable and `hands` take its path, and the
// variable's scope ends before the folder's.
class GalleryHandPath : public ::testing::Test {
  protected:
    test::TempDir root;
    test::ScopedEnv data_home{"XDG_DATA_HOME", root.path().string()};
    fs::path hands = root.path() / "Tavrolin" / "hands";
    // The table must hold a "twemoji" row, since the lookup gives null for an unknown id and the
    // result is dereferenced at once.
    const HandAsset& row = *gallery_hand("twemoji");
};

TEST_F(GalleryHandPath, WritesTheSvgIntoTheDataFolder) {
    const fs::path path = gallery_hand_path(row);
    EXPECT_EQ(path, hands / "twemoji.svg");
    EXPECT_EQ(test::read_file(path), text_of(row.svg));
}

// A missing folder, a missing file and a file changed by hand are all put right at the next use;
// a file that holds the right bytes is left alone.
TEST_F(GalleryHandPath, RestoresWhatWasRemovedOrChanged) {
    // The first call creates the file, and its inode is noted before the second call.
    const fs::path path = gallery_hand_path(row);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    EXPECT_EQ(gallery_hand_path(row), path);
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // The inode belongs to the file rather than to its name, so a new file renamed over the old
    // one would show a different number here even with equal bytes.
    EXPECT_EQ(after.st_ino, before.st_ino) << "an unchanged file is not written again";

    const struct {
        const char* what;
        void (*harm)(const fs::path& path);
    } harms[] = {
        {"folder removed", [](const fs::path& p) { fs::remove_all(p.parent_path()); }},
        {"file removed", [](const fs::path& p) { fs::remove(p); }},
        {"file changed", [](const fs::path& p) { test::write_file(p, "<svg>scribbled</svg>"); }},
        {"file cut short", [](const fs::path& p) { fs::resize_file(p, 100); }},
        {"same size, other bytes",
         [](const fs::path& p) {
             // Keeps the length and changes only the last byte, so a check of the size alone would
             // miss it. An SVG ends in ">" or white space, so 'x' is a real change.
             std::string bytes = test::read_file(p);
             bytes.back() = 'x';
             test::write_file(p, bytes);
         }},
    };
    // The harms run one after another on the same file, and each relies on the round before having
    // restored it: resize_file, for one, needs the file to be there.
    for (const auto& harm : harms) {
        SCOPED_TRACE(harm.what);
        harm.harm(path);
        EXPECT_EQ(gallery_hand_path(row), path);
        EXPECT_EQ(test::read_file(path), text_of(row.svg));
    }
}

// The raster row has no SVG: asked anyway, it gives an empty file.
TEST_F(GalleryHandPath, TheRasterRowGivesAnEmptyFile) {
    const fs::path path = gallery_hand_path(gallery_hands()[0]);
    EXPECT_EQ(path, hands / "photo-marker.png");
    // Checked first because file_size throws when the file does not exist.
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
}

// Our own picture: cut out on a transparent ground, its pen tip at the row's tip point.
TEST(GalleryHands, TheRasterPictureHoldsItsPenAtTheTip) {
    const HandAsset& row = gallery_hands()[0];
    const std::optional<gfx::RgbaImage> picture = decode_picture_bytes(row.png);
    ASSERT_TRUE(picture);
    // Turns fractions of the width and height into a pixel and reads the last of its four bytes.
    // In a picture 4 wide and 3 high, (0.5, 0.5) gives x = 2, y = 1 and byte (1 * 4 + 2) * 4 + 3 =
    // 27. Fractions must stay below 1, or the index leaves the row or the picture.
    const auto alpha = [&](float fx, float fy) {
        const auto x = static_cast<uint32_t>(fx * static_cast<float>(picture->width));
        const auto y = static_cast<uint32_t>(fy * static_cast<float>(picture->height));
        return picture->bytes[(std::size_t{y} * picture->width + x) * 4 + 3];
    };
    EXPECT_EQ(alpha(0.95f, 0.02f), 0) << "the top-right corner is clear";
    EXPECT_EQ(alpha(0.02f, 0.95f), 0) << "the bottom-left corner is clear";
    EXPECT_GT(alpha(row.tip_x, row.tip_y), 0) << "the pen's tip";
}

// Each SVG picture through the program's own engine: square as the placement values assume, and
// drawn with the pen's tip at the tip point and the arm across the wrist.
TEST(GalleryHands, EverySvgRendersThroughTheVectorEngine) {
    const std::optional<ThorvgEngine> engine = load_thorvg(TAV_REAL_THORVG);
    ASSERT_TRUE(engine);
    test::TempDir root;
    const test::ScopedEnv data_home{"XDG_DATA_HOME", root.path().string()};
    constexpr uint32_t side = 128;
    for (const HandAsset& row : gallery_hands().subspan(1)) {
        SCOPED_TRACE(row.id);
        const std::string path = gallery_hand_path(row).string();
        const std::optional<VectorInfo> info = probe_vector_with(*engine, path);
        ASSERT_TRUE(info);
        EXPECT_GT(info->width, 0.0f);
        // The tip and wrist fractions are scaled by one `side` on both axes below, which fits the
        // picture only if it is square.
        EXPECT_EQ(info->width, info->height);
        const auto pixels = render_vector_with(*engine, path, 0.0f, side, side);
        ASSERT_TRUE(pixels);
        // Guards the indexing in `coverage`, which assumes four bytes for each pixel and rows
        // without padding.
        ASSERT_EQ(pixels->size(), std::size_t{side} * side * 4);
        // The most covered pixel within 2 pixels of a point.
        const auto coverage = [&](float fx, float fy) {
            const int cx = static_cast<int>(std::lround(fx * side));
            const int cy = static_cast<int>(std::lround(fy * side));
            uint8_t most = 0;
            // The clamps keep the window inside the picture: 0.5 gives centre 64 and pixels 62 to
            // 66, 0.0 gives 0 to 2, and 1.0 gives centre 128 but only pixels 126 and 127.
            for (int y = std::max(cy - 2, 0); y <= std::min(cy + 2, int{side} - 1); ++y) {
                for (int x = std::max(cx - 2, 0); x <= std::min(cx + 2, int{side} - 1); ++x)
                    most = std::max(most, (*pixels)[(std::size_t(y) * side + x) * 4 + 3]);
            }
            return most;
        };
        EXPECT_GT(coverage(row.tip_x, row.tip_y), 0) << "the pen's tip";
        EXPECT_EQ(coverage(0.0f, 0.0f), 0) << "the top-left corner is clear";
        // The arm must be nearly opaque at mid-wrist, while at the tip any coverage is enough, as
        // a fine point may fill its pixels only partly.
        EXPECT_GT(coverage(row.wrist_x, (row.wrist_top + row.wrist_bottom) / 2), 200) << "the arm";
    }
}

}  // namespace
}  // namespace tav
