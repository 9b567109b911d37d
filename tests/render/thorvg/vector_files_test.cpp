/*
 * Checks how needs_thorvg sorts paths: by extension alone for .svg and .lot, and by the parsed
 * content for .json. The JSON tests write real files into a temporary folder, and the last one
 * also sets their modification times, because an answer is remembered until the time or size
 * changes.
 */
#include "render/thorvg/vector_files.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

TEST(NeedsThorvg, SvgAndLotInAnyCaseByTheLastComponentsExtension) {
    // The path is a std::string with an explicit length so that the last case keeps its NUL: 8 + 1
    // + 4 = 13 characters. A plain literal would end at logo.svg and come out true.
    const struct {
        std::string path;
        bool vector;
    } cases[] = {
        {"logo.svg", true},
        {"/pictures/LOGO.SVG", true},
        {"hands/wave.LoT", true},
        {"logo.svg/", true},  // a trailing slash still names logo.svg
        {"..svg", true},      // the last dot is not the first character
        {".svg", false},      // its only dot comes first: no extension
        {"logo.svg.png", false},
        {"logo", false},
        {"logo.", false},
        {"svg", false},
        {"logo.svg/inside", false},
        {"..", false},
        {"", false},
        {std::string("logo.svg\0.png", 13), false},
    };
    for (const auto& [path, vector] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(needs_thorvg(path), vector);
    }
}

TEST(NeedsThorvg, AJsonFileIsALottieObjectWithLayersAndFrameRate) {
    test::TempDir temp;
    // Both keys must stand in the outermost object, whatever their values, so nulls pass and an
    // array around the object does not. The \xe9 byte is not valid UTF-8, which fails the parse
    // although both keys are there.
    const struct {
        std::string name;
        std::string text;
        bool vector;
    } cases[] = {
        {"clip.json", R"({"v": "5.7", "fr": 30, "layers": []})", true},
        {"CLIP.JSON", R"({"layers": null, "fr": null})", true},
        {"layers.json", R"({"layers": []})", false},
        {"rate.json", R"({"fr": 30})", false},
        {"array.json", R"([{"layers": [], "fr": 30}])", false},
        {"broken.json", R"({"layers": [], "fr": 30)", false},
        {"empty.json", "", false},
        {"latin1.json", "{\"layers\": [], \"fr\": 30, \"nm\": \"caf\xe9\"}", false},
    };
    for (const auto& [name, text, vector] : cases) {
        SCOPED_TRACE(name);
        test::write_file(temp.path() / name, text);
        EXPECT_EQ(needs_thorvg((temp.path() / name).string()), vector);
    }
    fs::create_directories(temp.path() / "folder.json");
    EXPECT_FALSE(needs_thorvg((temp.path() / "folder.json").string()));
    EXPECT_FALSE(needs_thorvg((temp.path() / "missing.json").string()));
}

TEST(NeedsThorvg, AJsonFileIsReadAgainOnlyWhenItChanges) {
    test::TempDir temp;
    const fs::path clip = temp.path() / "clip.json";
    const std::string lottie = R"({"layers": [], "fr": 30})";
    // Read afresh, this text gives false for want of "fr", so a true answer can only be the
    // remembered one.
    const std::string other = R"({"layers": [], "xx": 30})";  // the same size
    test::write_file(clip, lottie);
    test::set_written_at(clip, 1'700'000'000);
    ASSERT_TRUE(needs_thorvg(clip.string()));

    // New content behind the same time and size: the answer comes from memory, unread.
    test::write_file(clip, other);
    // Writing moves the modification time, so it is set back by hand.
    test::set_written_at(clip, 1'700'000'000);
    EXPECT_TRUE(needs_thorvg(clip.string()));

    test::set_written_at(clip, 1'700'000'060);
    EXPECT_FALSE(needs_thorvg(clip.string()));
    // One byte longer under an unchanged time, so only the size can reveal this change.
    test::write_file(clip, lottie + " ");
    test::set_written_at(clip, 1'700'000'060);
    EXPECT_TRUE(needs_thorvg(clip.string())) << "a new size is a change too";
}

}  // namespace
}  // namespace tav
