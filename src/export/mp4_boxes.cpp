#include "export/mp4_boxes_p.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/file_io.h"

namespace tav {
namespace {

constexpr uint64_t box_header_bytes = 8;         // size (32 bits, big-endian), type
constexpr uint64_t large_box_header_bytes = 16;  // size 1, type, then the size in 64 bits

uint64_t big_endian(const unsigned char* bytes, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

bool read_at(int fd, unsigned char* bytes, uint64_t count, uint64_t at) {
    return pread(fd, bytes, count, static_cast<off_t>(at)) == static_cast<ssize_t>(count);
}

}  // namespace

bool is_whole_mp4(const std::filesystem::path& file) {
    // Never waits: something other than a regular file there is simply not a video.
    const std::optional<RegularFile> opened = open_regular_file(file);
    if (!opened) return false;
    const int fd = opened->fd.get();
    const uint64_t size = static_cast<uint64_t>(opened->info.st_size);
    bool movie = false;
    for (uint64_t at = 0; at < size;) {
        const uint64_t left = size - at;
        unsigned char header[large_box_header_bytes];
        if (left < box_header_bytes || !read_at(fd, header, box_header_bytes, at)) {
            return false;
        }
        uint64_t box = big_endian(header, 4);
        uint64_t header_size = box_header_bytes;
        if (box == 1) {
            header_size = large_box_header_bytes;
            if (left < header_size ||
                !read_at(fd, header + box_header_bytes, 8, at + box_header_bytes)) {
                return false;
            }
            box = big_endian(header + box_header_bytes, 8);
        } else if (box == 0) {
            box = left;  // the last box, up to the end of the file
        }
        if (box < header_size || box > left) return false;
        movie = movie || std::memcmp(header + 4, "moov", 4) == 0;
        at += box;
    }
    return movie;
}

}  // namespace tav
