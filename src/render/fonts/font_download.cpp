#include "render/fonts/font_download_p.h"

#include <fmt/core.h>

#include "base/try.h"
#include "platform/atomic_file.h"
#include "platform/curl.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"
#include "platform/unicode.h"
#include "render/fonts/font_files_p.h"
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

}  // namespace

std::expected<fs::path, std::string> download_font_family(std::string_view family) {
    const fs::path destination = fonts_folder() / font_file_name(family);
    if (font_file_present(destination)) return destination;

    const WebFontService service = web_font_service();
    const std::string request = service.css_base + "/css2?family=" + family_query(family);
    const auto css =
        run_curl(service.css_base, request, service.css_time, service.css_bytes, {"-A", "curl/8"});
    if (!css) return std::unexpected("curl isn't available: " + css.error());
    if (css->output_dropped == 0 && curl_unreachable(css->exit_code)) {
        return std::unexpected(
            fmt::format("Couldn't reach Google Fonts; \"{}\" wasn't downloaded.", family));
    }
    if (css->exit_code != 0 || css->output_dropped > 0) {
        return std::unexpected(fmt::format("Google Fonts has no font called \"{}\".", family));
    }
    const std::string link = TAV_TRY(font_link(to_valid_utf8(css->output)));
    // The link comes from outside: it must not lead curl anywhere but to an https server.
    if (!link.starts_with("https://") && !plain_http_allowed(service.css_base, link)) {
        return std::unexpected(std::string("Bad download link."));
    }

    // The temporary file has a name of its own, so downloads of one family never share one.
    auto save_failed = [&destination](int error) {
        return std::unexpected(fmt::format("Couldn't save the font file {}: {}.",
                                           destination.string(), errno_text(error)));
    };
    const ProcessResult got =
        TAV_TRY(run_curl(service.css_base, link, service.file_time, service.file_bytes, {}));
    if (got.exit_code != 0 || got.output_dropped > 0) {
        return std::unexpected(std::string("The font download failed."));
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(got.output.data());
    if (!is_accepted_font(std::span(bytes, got.output.size()))) {
        return std::unexpected(
            fmt::format("Google's answer for \"{}\" is not a font file.", family));
    }
    std::expected<PendingFile, int> file = PendingFile::begin(destination);
    if (!file) return save_failed(file.error());
    if (!write_all(file->fd(), got.output)) return save_failed(errno);
    const std::expected<void, int> done = file->commit();
    // Only the folder's sync fails after the rename, and the font is in place then.
    if (!file->committed()) return save_failed(done.error());
    return destination;
}

}  // namespace tav
