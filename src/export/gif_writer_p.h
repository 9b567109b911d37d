#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

namespace tav {

struct GifOutput;

// A looping GIF89a stream through giflib, written to a file descriptor the caller owns: a global
// palette of 256 colours, then frames of palette indices, each after a graphic control block with
// its delay, disposal 1 (keep) and no transparent colour. Writes are gathered into large blocks.
class GifWriter {
  public:
    // Writes the header, the screen of width × height with the palette and the loop forever
    // extension.
    static std::expected<GifWriter, std::string> open(int fd, uint16_t width, uint16_t height,
                                                      std::span<const uint8_t, 768> palette);

    GifWriter(GifWriter&&) noexcept;
    GifWriter& operator=(GifWriter&&) = delete;
    ~GifWriter();

    // One whole-screen frame of `indices` (the first width × height of them) shown for `delay`
    // hundredths of a second. Fewer indices than the screen holds are refused.
    std::expected<void, std::string> write_frame(std::span<const uint8_t> indices, uint16_t delay);

    // Writes the trailer and what is gathered; the writer is spent afterwards.
    std::expected<void, std::string> close();

  private:
    explicit GifWriter(std::unique_ptr<GifOutput> output);

    std::unique_ptr<GifOutput> output_;
};

}  // namespace tav
