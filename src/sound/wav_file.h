#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"

namespace tav {

// Sound as the program stores it: 16-bit signed PCM, stereo, 44,100 frames per second, samples
// little-endian, left then right.
inline constexpr uint32_t pcm_sample_rate = 44100;
inline constexpr uint32_t pcm_frame_bytes = 4;

// The 44-byte header of a canonical PCM WAV file ("RIFF", "fmt " and "data" chunks).
inline constexpr std::size_t wav_header_bytes = 44;
// The most PCM bytes whose sizes fit the header's 32-bit fields (about 6.7 hours).
inline constexpr uint64_t wav_max_data_bytes = 0xffffffffu - 36;

// Writes the PCM bytes, unchanged, behind a WAV header, replacing any file at the path whole or
// not at all (a temporary beside it, synced and renamed). Fails with "Couldn't save the music: "
// and the system's error text; PCM too long for the header fails as "File too large".
std::expected<void, std::string> write_pcm_wav(const std::filesystem::path& path,
                                               std::string_view pcm);

// The same file whole under its temporary name, for the caller to commit (or drop, which removes
// it); the same failures but the rename's.
std::expected<PendingFile, std::string> pending_pcm_wav(const std::filesystem::path& path,
                                                        std::string_view pcm);

}  // namespace tav
