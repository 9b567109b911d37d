#include "export/ffmpeg_download.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/core.h>

#include "base/try.h"
#include "export/ffmpeg_source_p.h"
#include "export/probe_tool.h"
#include "model/data_folder.h"
#include "platform/curl.h"
#include "platform/errno_text.h"
#include "platform/sha256.h"
#include "platform/unpack.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// One archive of the download: its file name in the release folder, and whether it is a zip
// (else a tar compressed with xz).
struct ArchivePart {
    std::string_view name;
    bool zip = false;
};

constexpr std::array<ArchivePart, 1> ffmpeg_parts = {{
    {"ffmpeg-master-latest-linux64-gpl.tar.xz", false},
}};

constexpr std::array<std::string_view, 3> program_names = {"ffmpeg", "ffprobe", "ffplay"};

constexpr std::string_view checksum_name = "checksums.sha256";

constexpr std::chrono::seconds checksum_time{60};
constexpr std::chrono::seconds archive_time{600};
// The checksum file lists a few dozen archives; a static build is some 100 MiB.
constexpr std::size_t checksum_bytes = std::size_t{1} << 20;
constexpr std::size_t archive_bytes = std::size_t{1} << 30;

constexpr std::string_view download_failed =
    "The ffmpeg download failed. Check the internet connection and try again.";

std::unexpected<std::string> fail(std::string_view message) {
    return std::unexpected(std::string(message));
}

std::unexpected<std::string> fail_system(const std::error_code& error) {
    return std::unexpected(errno_text(error.value()) + ".");
}

std::string_view trim_space(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool is_sha256_hex(std::string_view digest) {
    return digest.size() == 64 && digest.find_first_not_of("0123456789abcdef") == digest.npos;
}

// The digest a sha256sum listing gives for `name`: a line of 64 hex digits, white space, and the
// name (after a '*' in binary mode). Capital digits are taken in lower case; none when no line
// names it.
std::optional<std::string> published_sha256(std::string_view listing, std::string_view name) {
    while (!listing.empty()) {
        const std::size_t end = listing.find('\n');
        const std::string_view line = trim_space(listing.substr(0, end));
        listing.remove_prefix(end == listing.npos ? listing.size() : end + 1);

        const std::size_t gap = line.find_first_of(" \t");
        if (gap == line.npos) continue;
        std::string_view file = trim_space(line.substr(gap));
        if (file.starts_with('*')) file.remove_prefix(1);
        if (file != name) continue;
        std::string digest(line.substr(0, gap));
        for (char& c : digest)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (is_sha256_hex(digest)) return digest;
    }
    return std::nullopt;
}

// curl on a file of the release folder; the error is for a curl that cannot start.
std::expected<ProcessResult, std::string> curl_release_file(
    const std::string& base, std::string_view name, std::chrono::seconds max_time,
    std::size_t max_bytes, const std::vector<std::string>& options) {
    auto got = run_curl(base, fmt::format("{}/{}", base, name), max_time, max_bytes, options);
    if (!got) return std::unexpected("curl isn't available: " + got.error());
    return got;
}

std::expected<std::string, std::string> fetch_checksums(const std::string& base) {
    const ProcessResult got =
        TAV_TRY(curl_release_file(base, checksum_name, checksum_time, checksum_bytes, {}));
    if (got.exit_code != 0 || got.output_dropped != 0) return fail(download_failed);
    return got.output;
}

// Downloads one part into `file` and keeps it only when its digest is the published one.
std::expected<void, std::string> fetch_part(const std::string& base, std::string_view checksums,
                                            const ArchivePart& part, const fs::path& file) {
    const ProcessResult got = TAV_TRY(
        curl_release_file(base, part.name, archive_time, archive_bytes, {"-o", file.string()}));
    std::error_code ignored;
    if (got.exit_code != 0 || got.output_dropped != 0) {
        fs::remove(file, ignored);
        return fail(download_failed);
    }
    // Native code that will run: only the archive the release vouches for is unpacked at all.
    const std::optional<std::string> published = published_sha256(checksums, part.name);
    if (!published || sha256_file_hex(file) != *published) {
        fs::remove(file, ignored);
        return fail("The ffmpeg download doesn't match the checksum published for it.");
    }
    return {};
}

// Puts a found program in place of the one of that name in `folder`: a rename, else a copy.
std::expected<void, std::string> install_program(const fs::path& found, const fs::path& folder) {
    const fs::path target = folder / found.filename();
    std::error_code error;
    fs::remove(target, error);
    fs::rename(found, target, error);
    if (!error) return {};
    fs::copy_file(found, target, fs::copy_options::overwrite_existing, error);
    if (error) return fail_system(error);
    return {};
}

}  // namespace

fs::path ffmpeg_dir() {
    return data_dir() / "ffmpeg";
}

std::expected<void, std::string> download_ffmpeg() {
    // Two fetches would share the working folder; the one that waited finds ffmpeg running.
    static std::mutex one_fetch;
    const std::lock_guard fetching(one_fetch);
    if (probe_tool("ffmpeg")) return {};

    const fs::path folder = ffmpeg_dir();
    const fs::path work = folder / "download";
    std::error_code error;
    fs::remove_all(work, error);  // only what this fetch checks is searched for programs
    fs::create_directories(work, error);
    if (error) return fail_system(error);

    const std::string base = ffmpeg_source().release_base;
    const std::string checksums = TAV_TRY(fetch_checksums(base));
    for (std::size_t i = 0; i < ffmpeg_parts.size(); ++i) {
        const ArchivePart& part = ffmpeg_parts[i];
        const fs::path file = work / fmt::format("part{}{}", i, part.zip ? ".zip" : ".tar.xz");
        TAV_TRY(fetch_part(base, checksums, part, file));
        if (!unpack_archive(file, work / fmt::format("x{}", i), part.zip)) {
            return fail("Couldn't unpack ffmpeg.");
        }
    }
    for (const std::string_view name : program_names) {
        if (const std::optional<fs::path> found = find_file_in(work, name)) {
            TAV_TRY(install_program(*found, folder));
        }
    }
    fs::remove_all(work, error);

    if (!probe_tool("ffmpeg"))
        return fail("ffmpeg was downloaded but won't start on this computer.");
    return {};
}

}  // namespace tav
