#include "ai/clip_length.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ai/ai_time_limits.h"
#include "tests/platform/process_groups.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string riff_le32(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A chunk as written: its id, the size it declares and the bytes that follow, pad byte and all.
std::string riff_chunk(std::string_view id, uint32_t declared, std::string_view body = "") {
    return std::string(id) + riff_le32(declared) + std::string(body);
}

// 16-bit mono PCM with the given byte rate.
std::string riff_fmt_chunk(uint32_t byte_rate) {
    const std::string body = std::string("\x01\x00\x01\x00", 4) + riff_le32(byte_rate / 2) +
                             riff_le32(byte_rate) + std::string("\x02\x00\x10\x00", 4);
    return riff_chunk("fmt ", 16, body);
}

std::string riff_data_chunk(uint32_t bytes) {
    return riff_chunk("data", bytes, std::string(bytes, '\0'));
}

std::string riff_wave(const std::string& chunks) {
    return "RIFF" + riff_le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

TEST(RiffDuration, WalksTheChunksWithinTheBytesPresent) {
    const std::string plain = riff_wave(riff_fmt_chunk(1000) + riff_data_chunk(2000));
    const struct {
        const char* name;
        std::string bytes;
        std::optional<float> secs;
    } cases[] = {
        {"plain", plain, 2.0f},
        {"1,000,000 bytes declared in a 44-byte file",
         riff_wave(riff_fmt_chunk(1000) + riff_chunk("data", 1'000'000)), 0.0f},
        {"data cut short", plain.substr(0, 44 + 500), 0.5f},
        {"LIST before fmt, odd-sized and padded",
         riff_wave(riff_chunk("LIST", 3, std::string("abc\0", 4)) + riff_fmt_chunk(1000) +
                   riff_data_chunk(250)),
         0.25f},
        {"data before fmt", riff_wave(riff_data_chunk(1000) + riff_fmt_chunk(1000)), std::nullopt},
        {"data before and after fmt",
         riff_wave(riff_data_chunk(8) + riff_fmt_chunk(1000) + riff_data_chunk(500)), 0.5f},
        {"a byte rate of 0", riff_wave(riff_fmt_chunk(0) + riff_data_chunk(1000)), std::nullopt},
        {"no data",
         riff_wave(riff_fmt_chunk(1000) + riff_chunk("LIST", 4, "abcd") +
                   riff_chunk("junk", 2, "xy")),
         std::nullopt},
        {"a size past the end",
         riff_wave(riff_chunk("LIST", 0xFFFFFFF0u) + riff_fmt_chunk(1000) + riff_data_chunk(100)),
         std::nullopt},
        // 12 + 8 + 0xFFFFFFFF + 1 wraps to 20 in 32 bits, into the next chunk.
        {"a size that wraps 32 bits",
         riff_wave(riff_chunk("LIST", 0xFFFFFFFFu) + riff_fmt_chunk(1000) + riff_data_chunk(100)),
         std::nullopt},
        {"a chunk header cut short", riff_wave(riff_fmt_chunk(1000) + "data"), std::nullopt},
        {"a fmt chunk cut before its byte rate",
         riff_wave(riff_chunk("LIST", 12, std::string(12, 'x')) + "fmt " + riff_le32(16) + "abcd"),
         std::nullopt},
        {"43 bytes", plain.substr(0, 43), std::nullopt},
        {"not RIFF", "RIFX" + plain.substr(4), std::nullopt},
        {"not WAVE", plain.substr(0, 8) + "AVI " + plain.substr(12), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& [name, bytes, secs] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(riff_duration(bytes), secs);
    }
}

// A fake ffprobe that logs its arguments, one a line, to "calls" and prints the content of
// "answer" beside it; with "hang" there, it first writes its pid to "pid" and waits.
class ClipLengthTest : public ::testing::Test {
  protected:
    ClipLengthTest() {
        fs::create_directories(bin);
        test::write_file(bin / "ffprobe", fmt::format(R"(#!/bin/sh
dir='{}'
for arg in "$@"; do printf '%s\n' "$arg"; done >> "$dir/calls"
if [ -e "$dir/hang" ]; then echo $$ > "$dir/pid"; sleep 30; fi
cat "$dir/answer"
)",
                                                      bin.string()));
        fs::permissions(bin / "ffprobe", fs::perms::owner_all);
    }

    void answer(const std::string& text) const { test::write_file(bin / "answer", text); }

    test::TempDir temp;
    fs::path bin = temp.path() / "bin";
    test::ScopedEnv path{"PATH", bin.string() + ":/usr/bin:/bin"};
};

TEST_F(ClipLengthTest, ReadsTheFileItselfFirst) {
    const fs::path clip = temp.path() / "clip.wav";
    test::write_file(clip, riff_wave(riff_fmt_chunk(1000) + riff_data_chunk(1500)));
    answer("9.0\n");
    EXPECT_EQ(clip_length(clip), 1.5f);
    EXPECT_FALSE(fs::exists(bin / "calls"));
}

// What the reader can't measure goes to ffprobe, a relative path with "./" before it; its answer
// counts only when the whole of it is a length.
TEST_F(ClipLengthTest, FallsBackOnFfprobe) {
    const fs::path before = fs::current_path();
    fs::current_path(temp.path());
    test::write_file("-data-first.wav", riff_wave(riff_data_chunk(1000) + riff_fmt_chunk(1000)));
    const struct {
        const char* answer;
        std::optional<float> secs;
    } cases[] = {
        {"  2.345000\n", 2.345f}, {"N/A\n", std::nullopt}, {"", std::nullopt},
        {"2.5 s", std::nullopt},  {"nan", std::nullopt},   {"-1.0", std::nullopt},
    };
    for (const auto& [text, secs] : cases) {
        SCOPED_TRACE(text);
        answer(text);
        EXPECT_EQ(clip_length("-data-first.wav"), secs);
    }
    fs::current_path(before);
    const std::string first_call =
        "-v\nerror\n-show_entries\nformat=duration\n-of\ndefault=nw=1:nk=1\n./-data-first.wav\n";
    EXPECT_EQ(test::read_file(bin / "calls").substr(0, first_call.size()), first_call);
}

TEST_F(ClipLengthTest, AnFfprobeThatRunsPastItsLimitGivesNoLength) {
    test::within(60s, [&] {
        answer("1.0");
        test::write_file(bin / "hang", "");
        set_ai_time_limits({.ffprobe = 300ms});
        const auto started = std::chrono::steady_clock::now();
        const std::optional<float> secs = clip_length(temp.path() / "missing.wav");
        set_ai_time_limits({});
        EXPECT_EQ(secs, std::nullopt);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
        test::expect_group_ended(std::stoi(test::read_file(bin / "pid")));
    });
}

TEST_F(ClipLengthTest, NoFfprobeGivesNoLength) {
    const test::ScopedEnv nothing("PATH", (temp.path() / "nothing").string());
    EXPECT_EQ(clip_length(temp.path() / "missing.wav"), std::nullopt);
}

}  // namespace
}  // namespace tav
