/*
 * Writes 16-bit stereo PCM as a WAV file: a header built in memory, then the caller's samples,
 * both into a pending file that takes its final name only on commit. One public function hands
 * back the uncommitted file so that the caller chooses when to commit; the other commits at once.
 * Inside, failures travel as errno values and become message text at the public functions.
 */
#include "sound/wav_file.h"

#include <array>
#include <cerrno>

#include <fmt/core.h>

#include "base/try.h"
#include "platform/atomic_file.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"

namespace tav {
namespace {

constexpr uint16_t pcm_channels = 2;
constexpr uint16_t pcm_bits = 16;

using WavHeader = std::array<char, wav_header_bytes>;

// Little-endian numbers and chunk names written in place, one after another.
class HeaderWriter {
  public:
    // Keeps a reference, so the header must outlive the writer. Nothing checks the position: the
    // fields written must fit in wav_header_bytes.
    explicit HeaderWriter(WavHeader& header) : header_(header) {}
    void name(std::string_view four) {
        for (char c : four)
            header_[at_++] = c;
    }
    void u16(uint16_t value) { number(value, 2); }
    void u32(uint32_t value) { number(value, 4); }

  private:
    // Lowest byte first whatever the machine's own order: 44100 (0xAC44) as four bytes is 44 AC 00
    // 00.
    void number(uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header_[at_++] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
    WavHeader& header_;
    std::size_t at_ = 0;
};

WavHeader wav_header(uint32_t data_bytes) {
    WavHeader header{};
    HeaderWriter out(header);
    out.name("RIFF");
    // The bytes after this field: 4 for "WAVE", 24 for the format chunk and 8 for the data chunk's
    // head, plus the samples. 1000 data bytes give 1036.
    out.u32(36 + data_bytes);
    out.name("WAVE");
    out.name("fmt ");
    out.u32(16);
    out.u16(1);  // integer PCM
    out.u16(pcm_channels);
    out.u32(pcm_sample_rate);
    // Bytes per second, then bytes per frame. The frame size has to agree with the channels and
    // bits: 2 × 16 / 8 = 4.
    out.u32(pcm_sample_rate * pcm_frame_bytes);
    out.u16(pcm_frame_bytes);
    out.u16(pcm_bits);
    out.name("data");
    out.u32(data_bytes);
    return header;
}

std::expected<PendingFile, int> pending_wav(const std::filesystem::path& path,
                                            std::string_view pcm) {
    // Checked before the cast below, which would cut a larger size to its low 32 bits, and before
    // any file is begun.
    if (pcm.size() > wav_max_data_bytes) return std::unexpected(EFBIG);
    const WavHeader header = wav_header(static_cast<uint32_t>(pcm.size()));
    PendingFile file = TAV_TRY(PendingFile::begin(path));
    // The samples go out from the caller's buffer: a long track is never copied.
    if (!write_all(file.fd(), std::string_view(header.data(), header.size())) ||
        !write_all(file.fd(), pcm)) {
        // The || stops at the first failed write, and errno is read before the pending file's
        // destructor runs, so later calls can't replace the error.
        return std::unexpected(errno);
    }
    return file;
}

std::unexpected<std::string> music_not_saved(int error) {
    return std::unexpected(fmt::format("Couldn't save the music: {}", errno_text(error)));
}

}  // namespace

std::expected<PendingFile, std::string> pending_pcm_wav(const std::filesystem::path& path,
                                                        std::string_view pcm) {
    std::expected<PendingFile, int> file = pending_wav(path, pcm);
    if (!file) return music_not_saved(file.error());
    return std::move(*file);
}

std::expected<void, std::string> write_pcm_wav(const std::filesystem::path& path,
                                               std::string_view pcm) {
    PendingFile file = TAV_TRY(pending_pcm_wav(path, pcm));
    if (const std::expected<void, int> committed = file.commit(); !committed)
        return music_not_saved(committed.error());
    return {};
}

}  // namespace tav
