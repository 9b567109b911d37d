#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/descriptors.h"

namespace tav {

// Frames kept on disk instead of in memory until they are read back: an unnamed file (gone
// with the last descriptor, so nothing stays after a crash), made in the output's folder, else in
// the user's private temporary folder. Memory holds only where each frame ends.
class FrameSpool {
  public:
    static std::expected<FrameSpool, std::string> open(const std::filesystem::path& folder);

    // Appends a frame's bytes.
    std::expected<void, std::string> append(std::span<const uint8_t> bytes);

    std::size_t count() const { return ends_.size(); }

    // The bytes still free for it on its file system, as an unprivileged writer may use them;
    // none when the system cannot tell.
    std::optional<uint64_t> free_bytes() const;

    // Reads frame `index` into `bytes`, resized to the frame's length (its memory is reused).
    std::expected<void, std::string> read(std::size_t index, std::vector<uint8_t>& bytes) const;

  private:
    explicit FrameSpool(UniqueFd fd) : fd_(std::move(fd)) {}

    UniqueFd fd_;
    std::vector<uint64_t> ends_;  // where each frame's bytes end in the file
};

}  // namespace tav
