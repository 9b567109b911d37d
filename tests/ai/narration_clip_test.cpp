#include "ai/narration_clip.h"
#include "ai/path_argument.h"

#include <algorithm>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// 16-bit mono PCM at 8000 Hz: 16000 bytes a second.
std::string clip_pcm_wave(std::size_t data_bytes, char fill = '\0') {
    const auto le32 = [](uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    const auto size = static_cast<uint32_t>(data_bytes);
    return "RIFF" + le32(36 + size) + "WAVEfmt " + le32(16) + std::string("\x01\x00\x01\x00", 4) +
           le32(8000) + le32(16000) + std::string("\x02\x00\x10\x00", 4) + "data" + le32(size) +
           std::string(data_bytes, fill);
}

std::vector<std::string> clip_folder_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

TEST(NarrationClip, DerivedPaths) {
    const struct {
        const char* out;
        const char* clip;
        const char* text;
    } cases[] = {
        {"narration-3", "narration-3.wav", "narration-3.txt"},
        {"media/talk.mp3", "media/talk.wav", "media/talk.txt"},
        {"/m/a.b.c", "/m/a.b.wav", "/m/a.b.txt"},
        {"/m/.hidden", "/m/.hidden.wav", "/m/.hidden.txt"},
        {"/m/clip.wav", "/m/clip.wav", "/m/clip.txt"},
        {"/m/line\nfeed \xFF", "/m/line\nfeed \xFF.wav", "/m/line\nfeed \xFF.txt"},
    };
    for (const auto& [out, clip, text] : cases) {
        SCOPED_TRACE(out);
        EXPECT_EQ(narration_clip_path(out).native(), clip);
        EXPECT_EQ(narration_text_path(narration_clip_path(out)).native(), text);
    }
}

TEST(PathArgument, NeverReadsAsAnOption) {
    EXPECT_EQ(path_argument("/m/-clip.wav"), "/m/-clip.wav");
    EXPECT_EQ(path_argument("-clip.wav"), "./-clip.wav");
    EXPECT_EQ(path_argument("sub/clip \xFF.wav"), "./sub/clip \xFF.wav");
}

class WriteNarrationClipTest : public ::testing::Test {
  protected:
    const std::string old_clip = clip_pcm_wave(1600, 'o');
    test::TempDir temp;
    fs::path clip = temp.path() / "narration-3.wav";
    // Nothing to measure with but the file itself.
    test::ScopedEnv path{"PATH", (temp.path() / "nothing").string()};
};

// The writer gets a name of its own beside the clip, ending in ".wav"; the measured file is
// renamed over the clip and nothing else is left.
TEST_F(WriteNarrationClipTest, RenamesTheMeasuredFileOverTheClip) {
    test::write_file(clip, old_clip);
    std::vector<fs::path> given;
    const auto clip_written = write_narration_clip(clip, [&](const fs::path& file) {
        given.push_back(file);
        test::write_file(file, clip_pcm_wave(8000));
        return std::expected<void, std::string>();
    });
    ASSERT_TRUE(clip_written) << clip_written.error();
    EXPECT_EQ(clip_written->path, clip);
    EXPECT_EQ(clip_written->secs, 0.5f);
    EXPECT_EQ(test::read_file(clip), clip_pcm_wave(8000));
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].parent_path(), clip.parent_path());
    EXPECT_NE(given[0], clip);
    EXPECT_TRUE(given[0].filename().string().starts_with(".narration-3.wav"));
    EXPECT_EQ(given[0].extension(), ".wav");
    EXPECT_EQ(clip_folder_names(temp.path()), std::vector<std::string>{"narration-3.wav"});
}

// A writer that fails, a file that can't be measured and a folder that is missing keep the old
// clip byte for byte and leave no temporary file.
TEST_F(WriteNarrationClipTest, AFailureKeepsTheOldClip) {
    test::write_file(clip, old_clip);
    const auto failing = [](const fs::path& file) -> std::expected<void, std::string> {
        test::write_file(file, clip_pcm_wave(800));
        return std::unexpected("The computer voice failed.");
    };
    const auto unmeasurable = [](const fs::path& file) -> std::expected<void, std::string> {
        test::write_file(file, "not a wave");
        return {};
    };
    EXPECT_EQ(write_narration_clip(clip, failing).error(), "The computer voice failed.");
    EXPECT_EQ(write_narration_clip(clip, unmeasurable).error(), "The voice file couldn't be read.");
    EXPECT_EQ(test::read_file(clip), old_clip);
    EXPECT_EQ(clip_folder_names(temp.path()), std::vector<std::string>{"narration-3.wav"});

    EXPECT_EQ(write_narration_clip(temp.path() / "gone" / "x.wav", unmeasurable).error(),
              "No such file or directory");
}

// Two recordings of the same clip at once write files of their own; the one that ends last is
// the clip, whole.
TEST_F(WriteNarrationClipTest, TwoRecordingsOfOneClipNeverMix) {
    std::expected<NarrationClip, std::string> inner = std::unexpected("not run");
    const auto outer = write_narration_clip(clip, [&](const fs::path& file) {
        test::write_file(file, clip_pcm_wave(16000, 'a'));
        inner = write_narration_clip(clip, [&](const fs::path& other) {
            EXPECT_NE(other, file);
            test::write_file(other, clip_pcm_wave(8000, 'b'));
            return std::expected<void, std::string>();
        });
        return std::expected<void, std::string>();
    });
    ASSERT_TRUE(inner);
    ASSERT_TRUE(outer);
    EXPECT_EQ(inner->secs, 0.5f);
    EXPECT_EQ(outer->secs, 1.0f);
    EXPECT_EQ(test::read_file(clip), clip_pcm_wave(16000, 'a'));
    EXPECT_EQ(clip_folder_names(temp.path()), std::vector<std::string>{"narration-3.wav"});
}

}  // namespace
}  // namespace tav
