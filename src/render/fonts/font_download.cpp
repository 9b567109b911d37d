#include "render/fonts/font_download_p.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <system_error>

#include <fmt/core.h>

#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"
#include "platform/unicode.h"
#include "render/fonts/font_files_p.h"
#include "render/fonts/font_lookup_p.h"
#include "render/fonts/web_font_service_p.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// The CSS request's query: the trimmed family with spaces as "+" and every other byte outside the
// unreserved characters percent-encoded, so a name can never add to the address.
std::string family_query(std::string_view family) {
    std::string query;
    for (const char c : trim(family)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ') {
            query += '+';
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '.' || c == '_' || c == '~') {
            query += c;
        } else {
            query += fmt::format("%{:02X}", byte);
        }
    }
    return query;
}

// The first url(...) link of a CSS answer, its quotes taken off both ends.
std::expected<std::string, std::string> font_link(std::string_view css) {
    const std::size_t open = css.find("url(");
    if (open == std::string_view::npos) {
        return std::unexpected(std::string("No download link in Google's answer."));
    }
    const std::size_t start = open + 4;
    const std::size_t close = css.find(')', start);
    if (close == std::string_view::npos) return std::unexpected(std::string("Bad download link."));
    std::string_view link = css.substr(start, close - start);
    while (!link.empty() && (link.front() == '\'' || link.front() == '"'))
        link.remove_prefix(1);
    while (!link.empty() && (link.back() == '\'' || link.back() == '"'))
        link.remove_suffix(1);
    return std::string(link);
}

// A name beside the destination that no other download shares, not even one of the same family.
fs::path temporary_path(const fs::path& destination) {
    std::uint64_t random_bits;
    arc4random_buf(&random_bits, sizeof random_bits);
    fs::path temp = destination;
    temp.replace_extension(fmt::format("{}-{:016x}.part", getpid(), random_bits));
    return temp;
}

// Makes the downloaded bytes durable before they take the family's name.
bool sync_file(const fs::path& path) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return fd && fsync(fd.get()) == 0;
}

}  // namespace

std::expected<fs::path, std::string> download_font_family(std::string_view family) {
    const fs::path destination = fonts_folder() / font_file_name(family);
    if (font_file_present(destination)) return destination;

    const WebFontService service = web_font_service();
    const std::string request = service.css_base + "/css2?family=" + family_query(family);
    const auto css = run_curl(service.css_base, request, service.css_time, {"-A", "curl/8"});
    if (!css) return std::unexpected("curl isn't available: " + css.error());
    if (css->exit_code != 0) {
        return std::unexpected(fmt::format("Google Fonts has no font called \"{}\".", family));
    }
    std::expected<std::string, std::string> link = font_link(to_valid_utf8(css->output));
    if (!link) return std::unexpected(link.error());
    // The link comes from outside: it must not lead curl anywhere but to an https server.
    if (!link->starts_with("https://") && !plain_http_allowed(service.css_base, *link)) {
        return std::unexpected(std::string("Bad download link."));
    }

    const fs::path temp = temporary_path(destination);
    auto discard = [&temp](std::string error) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return std::unexpected(std::move(error));
    };
    const auto file = run_curl(service.css_base, *link, service.file_time, {"-o", temp.string()});
    if (!file) return discard(file.error());
    if (file->exit_code != 0) return discard("The font download failed.");
    if (!is_accepted_font_file(temp)) {
        return discard(fmt::format("Google's answer for \"{}\" is not a font file.", family));
    }
    if (!sync_file(temp) || rename(temp.c_str(), destination.c_str()) != 0) {
        const int error = errno;
        return discard(fmt::format("Couldn't save the font file {}: {}.", destination.string(),
                                   errno_text(error)));
    }
    (void)sync_folder(destination.parent_path());
    refresh_font_lookup();
    return destination;
}

}  // namespace tav
