#include "ai/clip_length.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <system_error>

#include "ai/ai_time_limits.h"
#include "ai/path_argument.h"
#include "ai/run_captured.h"
#include "platform/file_io.h"

namespace tav {
namespace {

constexpr uint64_t riff_header_bytes = 44;
constexpr uint64_t riff_chunk_header_bytes = 8;  // id, then size

// The unsigned 32-bit little-endian value of four bytes.
uint32_t riff_u32(const char* bytes) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// riff_duration over `length` bytes that `read(at, count, into)` copies from; the walk asks only
// for bytes within `length`, and a failed read gives none. A clip is measured from its chunk
// headers alone, without reading its samples.
template <class Read>
std::optional<float> walk_riff(uint64_t length, Read&& read) {
    char head[12];
    if (length < riff_header_bytes || !read(0, 12, head) || std::string_view(head, 4) != "RIFF" ||
        std::string_view(head + 8, 4) != "WAVE") {
        return std::nullopt;
    }
    uint32_t byte_rate = 0;
    // At least a whole chunk header lies at `at` at the top of each round.
    for (uint64_t at = 12;;) {
        char chunk[riff_chunk_header_bytes];
        if (!read(at, riff_chunk_header_bytes, chunk)) return std::nullopt;
        const std::string_view id(chunk, 4);
        const uint64_t size = riff_u32(chunk + 4);
        if (at + 20 <= length && id == "fmt ") {
            char rate[4];
            if (!read(at + 16, 4, rate)) return std::nullopt;
            byte_rate = riff_u32(rate);  // the average bytes per second
        } else if (id == "data" && byte_rate != 0) {
            const uint64_t present = std::min(size, length - at - riff_chunk_header_bytes);
            return static_cast<float>(present) / static_cast<float>(byte_rate);
        }
        at += riff_chunk_header_bytes + size + (size & 1);
        if (at > length || length - at < riff_chunk_header_bytes) return std::nullopt;
    }
}

// The whole answer as a length, none for anything else ("N/A", "", "nan", "-1").
std::optional<float> parse_probe_length(std::string_view answer) {
    float secs = 0.0f;
    const char* end = answer.data() + answer.size();
    const std::from_chars_result parsed = std::from_chars(answer.data(), end, secs);
    if (parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(secs) || secs < 0.0f) {
        return std::nullopt;
    }
    return secs;
}

std::optional<float> ffprobe_length(const std::filesystem::path& clip) {
    const std::optional<std::string> answer =
        run_captured("ffprobe",
                     {"-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1",
                      path_argument(clip)},
                     ai_time_limits().ffprobe);
    if (!answer) return std::nullopt;
    return parse_probe_length(*answer);
}

}  // namespace

std::optional<float> riff_duration(std::string_view bytes) {
    return walk_riff(bytes.size(), [bytes](uint64_t at, uint64_t count, char* into) {
        std::memcpy(into, bytes.data() + at, count);
        return true;
    });
}

std::optional<float> clip_length(const std::filesystem::path& clip) {
    if (const std::optional<RegularFile> file = open_regular_file(clip)) {
        const auto read = [fd = file->fd.get()](uint64_t at, uint64_t count, char* into) {
            return read_exactly_at(fd, at, std::span(into, count));
        };
        if (const std::optional<float> secs =
                walk_riff(static_cast<uint64_t>(file->info.st_size), read)) {
            return secs;
        }
    }
    return ffprobe_length(clip);
}

}  // namespace tav
