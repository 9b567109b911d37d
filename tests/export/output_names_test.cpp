/*
 * Checks the rules that turn text given by the user into output names: the kind of output from a
 * path, the names of numbered frames, the list of shapes, and one path per shape. Most tests are
 * tables of inputs and exact results. The order of a parsed shape list matters, because
 * shape_output_paths returns its paths in the order of the shapes it gets.
 */
#include "export/output_names.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(OutputKindForPath, GifIsAGifNoExtensionIsFramesAnyOtherIsFfmpeg) {
    // Only the last part of the path counts, so the dot in my.folder makes no extension. A name
    // that is just a dot and a word has none either, and a lone dot at the end counts as none. A
    // slash at the end doesn't hide the extension before it.
    const struct {
        const char* path;
        OutputKind kind;
    } cases[] = {
        {"/videos/talk.mp4", OutputKind::Mp4},
        {"talk.MOV", OutputKind::Mp4},
        {"talk.mkv", OutputKind::Mp4},
        {"talk.tar.gif", OutputKind::Gif},
        {"talk.GiF", OutputKind::Gif},
        {"talk", OutputKind::Frames},
        {"/videos/frames", OutputKind::Frames},
        {"talk.", OutputKind::Frames},
        {".gif", OutputKind::Frames},
        {"..", OutputKind::Frames},
        {"", OutputKind::Frames},
        {"/", OutputKind::Frames},
        {"out.gif/", OutputKind::Gif},
        {"my.folder/frames", OutputKind::Frames},
    };
    for (const auto& c : cases)
        EXPECT_EQ(output_kind_for_path(c.path), c.kind) << c.path;
}

TEST(OutputKindForPath, FramesPerSecondByKind) {
    EXPECT_EQ(frames_per_second(OutputKind::Mp4), 25.0f);
    // A frame then lasts 1 / 12.5 = 0.08 seconds, which is 8 of the hundredths of a second that
    // GIF delays are stored in.
    EXPECT_EQ(frames_per_second(OutputKind::Gif), 12.5f);
    EXPECT_EQ(frames_per_second(OutputKind::Frames), 25.0f);
}

TEST(FrameFileName, FiveDigitsOrMoreAndOnlyThoseNamesReadBack) {
    EXPECT_EQ(frame_file_name(1), "frame_00001.png");
    EXPECT_EQ(frame_file_name(123), "frame_00123.png");
    EXPECT_EQ(frame_file_name(100000), "frame_100000.png");
    // The largest uint32_t. Reading back must accept it and refuse the number after it, which
    // doesn't fit.
    EXPECT_EQ(frame_file_name(4294967295u), "frame_4294967295.png");
    // A name is read back only if writing its number would give exactly that name. So
    // frame_000001.png is refused, as 1 is written with five digits, and so are signs, other
    // capitals and unfinished temporary names. Numbers start at 1, which rules out 00000.
    const struct {
        const char* name;
        std::optional<uint32_t> number;
    } cases[] = {
        {"frame_00001.png", 1u},
        {"frame_99999.png", 99999u},
        {"frame_100000.png", 100000u},
        {"frame_4294967295.png", 4294967295u},
        {"frame_00000.png", std::nullopt},
        {"frame_1.png", std::nullopt},
        {"frame_000001.png", std::nullopt},
        {"frame_012345.png", std::nullopt},
        {"frame_4294967296.png", std::nullopt},
        {"frame_+0001.png", std::nullopt},
        {"frame_0000a.png", std::nullopt},
        {"frame_.png", std::nullopt},
        {"Frame_00001.png", std::nullopt},
        {"frame_00001.PNG", std::nullopt},
        {"frame_00001.png.tmp", std::nullopt},
        {"shot_00001.png", std::nullopt},
        {".frame_00001.png.tmp-12-0123456789abcdef", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame_file_number(c.name), c.number) << c.name;
}

TEST(ParseShapeList, AllAloneOrWordsInTheOrderFirstNamed) {
    using enum Shape;
    // Commas, plus signs and blanks separate words, and empty pieces between them are skipped.
    // Capitals don't matter, a shape may have several names, and a repeated one keeps its first
    // place: "tall,tall" gives Tall once.
    const struct {
        const char* text;
        std::vector<Shape> shapes;
    } cases[] = {
        {"all", {Wide, Tall, Square}},   {"  ALL \t", {Wide, Tall, Square}},
        {"16:9+9:16", {Wide, Tall}},     {"tall,tall", {Tall}},
        {"square wide", {Square, Wide}}, {",, +portrait, feed ,", {Tall, Square}},
        {"Instagram", {Square}},
    };
    for (const auto& c : cases) {
        const auto shapes = parse_shape_list(c.text);
        // ASSERT guards the dereference below, which needs a value to be there.
        ASSERT_TRUE(shapes.has_value()) << c.text << ": " << shapes.error();
        EXPECT_EQ(*shapes, c.shapes) << c.text;
    }
}

TEST(ParseShapeList, UnknownWordsAndNoWordsAreRefused) {
    const std::string unknown =
        "Unknown shape '{}'. Use wide (16:9), tall (9:16), square (1:1) or all.";
    // Puts the word in place of the two characters "{}" in a copy of the text, so the template can
    // be used again.
    const auto naming = [&unknown](const std::string& piece) {
        std::string text = unknown;
        return text.replace(text.find("{}"), 2, piece);
    };
    // "all" is accepted only by itself, so beside another word it is reported as unknown. The
    // error repeats the word as typed, capitals included, and text made of separators alone counts
    // as no words.
    const struct {
        const char* text;
        std::string error;
    } cases[] = {
        {"wide, huge", naming("huge")},
        {"all, wide", naming("all")},
        {"Wide+HUGE", naming("HUGE")},
        {"", "Give a shape: wide, tall, square or all."},
        {" , ,, ", "Give a shape: wide, tall, square or all."},
    };
    for (const auto& c : cases) {
        const auto shapes = parse_shape_list(c.text);
        ASSERT_FALSE(shapes.has_value()) << c.text;
        EXPECT_EQ(shapes.error(), c.error) << c.text;
    }
}

TEST(ShapeOutputPaths, SeveralShapesAddTheShapeWordAfterTheStem) {
    using enum Shape;
    // One shape keeps the path unchanged, and no shapes give no paths. The shape word goes before
    // the last extension, so a.b.gif becomes a.b (square).gif. The dot of "talk." counts as its
    // extension and stays at the end, while .hidden is all stem.
    const struct {
        const char* path;
        std::vector<Shape> shapes;
        std::vector<const char*> paths;
    } cases[] = {
        {"/videos/talk.mp4", {Wide, Tall}, {"/videos/talk (wide).mp4", "/videos/talk (tall).mp4"}},
        {"/videos/talk.mp4", {Square}, {"/videos/talk.mp4"}},
        {"/videos/talk.mp4", {}, {}},
        {"out/frames", {Tall, Square}, {"out/frames (tall)", "out/frames (square)"}},
        {"a.b.gif", {Square, Wide}, {"a.b (square).gif", "a.b (wide).gif"}},
        {"talk.", {Wide, Tall}, {"talk (wide).", "talk (tall)."}},
        {".hidden", {Wide, Tall}, {".hidden (wide)", ".hidden (tall)"}},
    };
    for (const auto& c : cases) {
        std::vector<ShapeOutput> expected;
        // Shapes and paths are paired by position, so a row needs a path for each of its shapes.
        for (std::size_t i = 0; i < c.shapes.size(); ++i)
            expected.push_back({c.shapes[i], c.paths[i]});
        EXPECT_EQ(shape_output_paths(c.path, c.shapes), expected) << c.path;
    }
}

}  // namespace
}  // namespace tav
