/*
 * Saves one RGBA picture in the format its path's extension names. The format is settled first,
 * then the size is checked against the buffer, and only then are pixels encoded. PNG, JPEG and BMP
 * are built whole in memory and handed to an atomic write, while a GIF is written through a
 * pending file that takes its name at the end. Failures on either route come back as one sentence
 * with a shared opening.
 */
#include "export/picture_file.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <stb/stb_image_write.h>

#include "export/gif_frames_p.h"
#include "export/gif_writer_p.h"
#include "export/neuquant.h"
#include "gfx/png.h"
#include "platform/atomic_file.h"
#include "platform/errno_text.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr int jpeg_quality = 90;

// Words must be lower case: the path's extension is lowered before it is compared, so an entry
// with a capital would never match.
constexpr std::array<std::pair<std::string_view, PictureFormat>, 7> format_words = {{
    {"png", PictureFormat::Png},
    {"apng", PictureFormat::Png},
    {"jpg", PictureFormat::Jpeg},
    {"jpeg", PictureFormat::Jpeg},
    {"jfif", PictureFormat::Jpeg},
    {"gif", PictureFormat::Gif},
    {"bmp", PictureFormat::Bmp},
}};

// Adds no full stop, so the reason passed in must bring its own; that is why callers append one to
// errno_text. The result converts to an expected of any value type.
std::unexpected<std::string> cannot_save(std::string_view why) {
    return std::unexpected(fmt::format("Couldn't save the picture: {}", why));
}

// stb hands over the encoded bytes in pieces, so each call must append to the string behind
// context, not replace it.
void append_bytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

// The picture as a JPEG or BMP, in memory; false when stb fails.
bool encode_with_stb(PictureFormat format, int width, int height, const uint8_t* rgba,
                     std::string& out) {
    // PNG and GIF are listed instead of a default so that a compiler can warn when a new format is
    // not handled here.
    switch (format) {
        case PictureFormat::Jpeg:
            return stbi_write_jpg_to_func(append_bytes, &out, width, height, 4, rgba,
                                          jpeg_quality) != 0;
        case PictureFormat::Bmp:
            return stbi_write_bmp_to_func(append_bytes, &out, width, height, 4, rgba) != 0;
        case PictureFormat::Png:
        case PictureFormat::Gif:
            break;
    }
    return false;
}

// One GIF frame in 256 colours learnt from the picture, as the GIF video's palette is learnt.
std::expected<void, std::string> write_gif_picture(const fs::path& path, uint16_t width,
                                                   uint16_t height, std::span<const uint8_t> rgba) {
    // The palette is learnt from samples, but every pixel is then mapped to it, giving one index
    // per pixel.
    std::vector<uint8_t> samples;
    append_palette_samples(rgba, samples);
    const NeuQuant quant = learn_palette(samples, gif_sample_factor);
    // Widened before multiplying: two 16-bit sides promote to int, and 65535 × 65535 = 4294836225
    // would overflow it.
    std::vector<uint8_t> indices(std::size_t{width} * height);
    map_to_palette(quant, rgba, indices);

    // Begun only after the palette work. The writer below uses this file's descriptor, so the file
    // must stay alive until the writer is closed; a return before commit leaves the name at the
    // path untaken.
    std::expected<PendingFile, int> file = PendingFile::begin(path);
    if (!file) return cannot_save(errno_text(file.error()) + ".");
    std::expected<GifWriter, std::string> writer =
        GifWriter::open(file->fd(), width, height, quant.palette);
    if (!writer) return cannot_save(writer.error());
    if (auto written = writer->write_frame(indices, 0); !written) {
        return cannot_save(written.error());
    }
    // Closed before the commit, so that a GIF whose ending failed to be written never takes the
    // final name.
    if (auto closed = writer->close(); !closed) return cannot_save(closed.error());
    if (const std::expected<void, int> done = file->commit(); !done) {
        return cannot_save(errno_text(done.error()) + ".");
    }
    return {};
}

}  // namespace

std::optional<PictureFormat> picture_format_for_path(const fs::path& path) {
    std::string extension = path.extension().string();
    // The extension includes its dot, so "pic." yields just "." and counts as none, as does a name
    // like ".gif", whose leading dot starts no extension.
    if (extension.size() < 2) return std::nullopt;
    extension.erase(0, 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [word, format] : format_words) {
        if (word == extension) return format;
    }
    return std::nullopt;
}

std::expected<PictureFormat, std::string> picture_format_to_save(const fs::path& path) {
    if (const std::optional<PictureFormat> format = picture_format_for_path(path)) return *format;
    // Read again in its own letter case for the message: "pic.WebP" is reported as "WebP".
    const std::string extension = path.extension().string();
    return cannot_save(
        extension.size() < 2
            ? "the file name has no extension to choose a format by."
            : fmt::format("there is no encoder for the \"{}\" format.", extension.substr(1)));
}

std::expected<void, std::string> save_picture(const fs::path& path, uint32_t width, uint32_t height,
                                              std::span<const uint8_t> rgba) {
    const std::expected<PictureFormat, std::string> format = picture_format_to_save(path);
    if (!format) return std::unexpected(format.error());
    // Must come before the size check, which divides by the width.
    if (width == 0 || height == 0) return cannot_save("the picture has no pixels.");
    // stb takes sizes and the row length in bytes as ints; GIF's screen holds 16 bits.
    if (width > INT_MAX / 4 || height > INT_MAX || rgba.size() / 4 / width < height) {
        return cannot_save(
            fmt::format("{} bytes don't hold a {} by {} picture.", rgba.size(), width, height));
    }
    // The check above makes this product fit and stay inside the span. It divides instead of
    // multiplying to avoid overflow: 1920 by 1080 needs 8294400 bytes, and one byte fewer gives
    // 8294399 / 4 / 1920 = 1079, below 1080, so it is refused. Bytes beyond the picture are
    // ignored.
    const std::span<const uint8_t> pixels = rgba.first(std::size_t{width} * height * 4);
    if (*format == PictureFormat::Gif) {
        // Without this limit the casts to 16 bits below would silently wrap, 65536 becoming 0.
        if (width > UINT16_MAX || height > UINT16_MAX) {
            return cannot_save("a GIF is at most 65535 pixels on a side.");
        }
        return write_gif_picture(path, static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                                 pixels);
    }
    std::string encoded;
    if (*format == PictureFormat::Png) {
        if (std::expected<void, std::string> png = gfx::encode_png(width, height, pixels, encoded);
            !png) {
            return cannot_save(png.error() + ".");
        }
    } else if (!encode_with_stb(*format, static_cast<int>(width), static_cast<int>(height),
                                pixels.data(), encoded)) {
        return cannot_save("the encoder failed.");
    }
    // Reached only with a complete encoding, so an encoder failure leaves any earlier file at the
    // path untouched.
    if (const std::expected<void, int> written = write_file_atomic_errno(path, encoded); !written) {
        return cannot_save(errno_text(written.error()) + ".");
    }
    return {};
}

}  // namespace tav
