#include "export/soundtrack_pipe.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/file_io.h"
#include "platform/sigpipe_blocked.h"

namespace tav {
namespace {

// Copied a piece at a time: ffmpeg takes the sound only as fast as it encodes the frames.
constexpr std::size_t copy_piece = std::size_t{1} << 16;

}  // namespace

std::unique_ptr<SoundtrackPipe> SoundtrackPipe::start(Mix mix) {
    std::expected<PipeEnds, int> ends = open_pipe();
    if (!ends) return nullptr;
    return std::unique_ptr<SoundtrackPipe>(
        new SoundtrackPipe(std::move(ends->read), std::move(ends->write), std::move(mix)));
}

SoundtrackPipe::SoundtrackPipe(UniqueFd reading, UniqueFd writing, Mix mix)
    : reading_(std::move(reading)), writing_(std::move(writing)) {
    thread_ = std::jthread([this, mix = std::move(mix)] { feed(mix); });
}

SoundtrackPipe::~SoundtrackPipe() {
    reading_.reset();
    if (thread_.joinable()) thread_.join();
}

bool SoundtrackPipe::wait_for_mix() {
    return made_future_.get();
}

void SoundtrackPipe::feed(const Mix& mix) noexcept {
    std::optional<RegularFile> file;
    try {
        if (const std::optional<std::filesystem::path> made = mix())
            file = open_regular_file(*made);
    } catch (...) {
        // A mix that failed this way is no mix either: the video goes without sound.
    }
    made_.set_value(file.has_value());
    if (file) {
        // ffmpeg may stop reading before the end (the video is cut to its length) or end early:
        // the write then fails with EPIPE rather than ending this program.
        const SigpipeBlocked blocked;
        std::array<char, copy_piece> piece;
        for (;;) {
            const ssize_t n = ::read(file->fd.get(), piece.data(), piece.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || !write_all(writing_.get(), {piece.data(), static_cast<std::size_t>(n)}))
                break;
        }
    }
    writing_.reset();
}

}  // namespace tav
