/*
 * Writes WAV files into a fresh temporary directory and checks what lands on disk. The header is
 * compared field by field at fixed byte offsets, with the samples expected unchanged from byte 44.
 * A write into a missing directory must return a readable error, and ffprobe, which has to be
 * installed, gives an independent reading of the format and length.
 */
#include "sound/wav_file.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

uint32_t u32_at(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    // Going from the last byte down makes the first one least significant, whatever the host's
    // byte order: 24 00 00 00 in hex gives 36. The unsigned cast keeps bytes from 0x80 up from
    // sign-extending over the rest.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

uint16_t u16_at(const std::string& bytes, std::size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 static_cast<uint8_t>(bytes[at + 1]) << 8);
}

TEST(WavFile, HeaderAndData) {
    test::TempDir temp;
    const fs::path path = temp.path() / "track.wav";
    const struct {
        std::string pcm;
        // Counts everything after the first 8 bytes: 36 of header plus the samples, so 4 bytes of
        // pcm give 40.
        uint32_t riff_size;
    } cases[] = {
        {"", 36},
        {std::string("\x01\x80\xff\x7f", 4), 40},
        {std::string(4000, '\x55'), 4036},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pcm.size());
        ASSERT_TRUE(write_pcm_wav(path, c.pcm));
        const std::string file = test::read_file(path);
        ASSERT_EQ(file.size(), 44 + c.pcm.size());
        EXPECT_EQ(file.substr(0, 4), "RIFF");
        EXPECT_EQ(u32_at(file, 4), c.riff_size);
        EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(u32_at(file, 16), 16u);
        EXPECT_EQ(u16_at(file, 20), 1u);  // PCM
        EXPECT_EQ(u16_at(file, 22), 2u);  // channels
        EXPECT_EQ(u32_at(file, 24), 44100u);
        // Bytes per second: 44100 frames of 4 bytes, each frame holding two 16-bit samples.
        EXPECT_EQ(u32_at(file, 28), 176400u);
        EXPECT_EQ(u16_at(file, 32), 4u);
        EXPECT_EQ(u16_at(file, 34), 16u);
        EXPECT_EQ(file.substr(36, 4), "data");
        EXPECT_EQ(u32_at(file, 40), c.pcm.size());
        EXPECT_EQ(file.substr(44), c.pcm);
    }
    // Each write replaced the last whole, leaving no temporary beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
}

TEST(WavFile, FailureSaysWhy) {
    test::TempDir temp;
    const auto written = write_pcm_wav(temp.path() / "missing" / "track.wav", "");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "Couldn't save the music: No such file or directory");
}

// ffmpeg's own reader takes the file as 44.1 kHz 16-bit stereo of the right length.
TEST(WavFile, FfprobeReadsIt) {
    test::TempDir temp;
    const fs::path path = temp.path() / "half-second.wav";
    // 22050 frames of 4 bytes at 44100 frames a second last the 0.5 seconds expected below.
    ASSERT_TRUE(write_pcm_wav(path, std::string(22050 * 4, '\0')));
    const auto probe =
        run_process({.args = {"ffprobe", "-v", "error", "-show_entries",
                              "stream=codec_name,sample_rate,channels:format=duration", "-of",
                              "default=noprint_wrappers=1", path.string()}});
    ASSERT_TRUE(probe) << probe.error();
    EXPECT_EQ(probe->exit_code, 0) << probe->output;
    EXPECT_EQ(probe->output,
              "codec_name=pcm_s16le\nsample_rate=44100\nchannels=2\nduration=0.500000\n");
}

}  // namespace
}  // namespace tav
