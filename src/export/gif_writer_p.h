#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

namespace tav {

struct GifOutput;

// Where a frame lies on the screen, in pixels.
struct GifRect {
    uint16_t left = 0;
    uint16_t top = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

// A looping GIF89a stream through giflib, written to a file descriptor the caller owns: a global
// palette of 256 colours, then frames of palette indices, each after a graphic control block with
// its delay, disposal 1 (keep) and the transparent colour, if any. Writes are gathered into large
// blocks.
class GifWriter {
  public:
    // Writes the header, the screen of width × height with the palette and the loop forever
    // extension. Frames leave the pixels of index `transparent` (none when it is negative) as
    // they were.
    static std::expected<GifWriter, std::string> open(int fd, uint16_t width, uint16_t height,
                                                      std::span<const uint8_t, 768> palette,
                                                      int transparent = -1);

    GifWriter(GifWriter&&) noexcept;
    GifWriter& operator=(GifWriter&&) = delete;
    ~GifWriter();

    // One frame of `indices` (the first width × height of them, rows top to bottom) over `rect`,
    // shown for `delay` hundredths of a second. Fewer indices than the rectangle holds, or a
    // rectangle past the screen, are refused.
    std::expected<void, std::string> write_frame(GifRect rect, std::span<const uint8_t> indices,
                                                 uint16_t delay);
    // One frame over the whole screen.
    std::expected<void, std::string> write_frame(std::span<const uint8_t> indices, uint16_t delay);

    // Writes the trailer and what is gathered; the writer is spent afterwards.
    std::expected<void, std::string> close();

  private:
    GifWriter(std::unique_ptr<GifOutput> output, int transparent);

    std::unique_ptr<GifOutput> output_;
    int transparent_;
};

}  // namespace tav
