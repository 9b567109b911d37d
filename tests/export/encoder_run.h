#pragma once

// Runs the encoder the way an export does: on a thread of its own, fed through the frame queue,
// with stand-ins for ffmpeg on PATH and ways to read back what it wrote.
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "export/encode_video.h"
#include "export/frame_queue.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav::test {

// A frame of one colour.
inline Frame solid_frame(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
    Frame frame{FramePixels(std::size_t{width} * height * 4), width, height};
    for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
        frame.pixels[i] = r;
        frame.pixels[i + 1] = g;
        frame.pixels[i + 2] = b;
        frame.pixels[i + 3] = 255;
    }
    return frame;
}

struct EncoderInput {
    OutputKind kind = OutputKind::Mp4;
    float fps = 25.0f;
    float length = 1.0f;
    std::optional<std::string> soundtrack = {};
    std::chrono::milliseconds stall_limit = ffmpeg_stall_limit;
    EncoderStart start = {};
    // Called once the encoder runs, before the first message is sent.
    std::function<void()> before_sending = {};
};

// Sends the messages (until a send fails: the encoder has stopped), drops the sending end and
// gives what the encoder returned. Each frame is copied into a buffer the encoder handed back
// when there is one, as an export draws into them, so that a buffer handed back too early shows.
inline ExportOutcome encode(std::vector<FrameMessage> messages, const std::filesystem::path& out,
                            const EncoderInput& input) {
    FrameQueue queue = make_frame_queue();
    ExportOutcome outcome;
    std::thread encoder([&outcome, receiver = std::move(queue.receiver), out, input]() mutable {
        outcome = encode_video(std::move(receiver), out, input.kind, input.fps, input.length,
                               input.soundtrack, input.stall_limit, input.start);
    });
    if (input.before_sending) input.before_sending();
    for (FrameMessage& message : messages) {
        if (Frame* frame = std::get_if<Frame>(&message)) {
            FramePixels pixels = queue.sender.spare_pixels();
            if (!pixels.empty()) {
                pixels.assign(frame->pixels.begin(), frame->pixels.end());
                frame->pixels = std::move(pixels);
            }
        }
        if (!queue.sender.send(std::move(message))) break;
    }
    { FrameSender gone = std::move(queue.sender); }
    encoder.join();
    return outcome;
}

// Frame messages: `count` frames of one colour, then `end` when given.
inline std::vector<FrameMessage> solid_frames(std::size_t count, uint32_t width, uint32_t height,
                                              std::optional<FrameMessage> end = Finish{}) {
    std::vector<FrameMessage> messages;
    for (std::size_t i = 0; i < count; ++i)
        messages.emplace_back(solid_frame(width, height, 40, 90, uint8_t(i * 20)));
    if (end) messages.push_back(std::move(*end));
    return messages;
}

// Shell lines for a stand-in that writes its video to its last argument, as ffmpeg does: the
// smallest file that passes for a whole MP4, one empty movie box.
inline constexpr std::string_view write_fake_video =
    "for out; do :; done\nprintf '\\000\\000\\000\\010moov' > \"$out\"";

// A stand-in `ffmpeg`, first on PATH while it lives: a shell script with the given body.
class FakeFfmpeg {
  public:
    explicit FakeFfmpeg(const std::string& body)
        : path_("PATH", bin_.path().string() + ":" + std::getenv("PATH")) {
        const std::filesystem::path script = bin_.path() / "ffmpeg";
        write_file(script, "#!/bin/sh\n" + body + "\n");
        chmod(script.c_str(), 0755);
    }

    const std::filesystem::path& folder() const { return bin_.path(); }

  private:
    TempDir bin_;
    ScopedEnv path_;
};

}  // namespace tav::test
