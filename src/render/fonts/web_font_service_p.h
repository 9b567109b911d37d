#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_definitions.h"
#include "platform/process.h"

namespace tav {

// Where the web fonts come from, how long each curl run may take and how many bytes its answer
// may hold. An in-process setting: tests point the addresses at a server of their own on
// 127.0.0.1. The byte limits are far above real answers (the catalogue is a few MiB, a CSS answer
// a few KiB); an answer past its limit ends the download at once.
struct WebFontService {
    std::string catalog_base = "https://fonts.google.com";  // + "/metadata/fonts"
    std::string css_base = "https://fonts.googleapis.com";  // + "/css2?family=..."
    std::chrono::milliseconds catalog_time{40'000};
    std::chrono::milliseconds css_time{30'000};
    std::chrono::milliseconds file_time{60'000};
    std::size_t catalog_bytes = std::size_t{32} << 20;
    std::size_t css_bytes = std::size_t{1} << 20;
    std::size_t file_bytes = gfx::max_font_file_bytes;
};

WebFontService web_font_service();
void set_web_font_service(WebFontService service);

// Whether plain http may serve `url`: only on 127.0.0.1, and only while the service's `base` is
// such an address itself (a test's server). Everything else must be https.
bool plain_http_allowed(std::string_view base, std::string_view url);

// Runs curl (from the search path, arguments as a vector) on `url`: "-sfL", the time limit,
// "--max-filesize" `max_bytes`, https only (see plain_http_allowed), then `options`, then "--url"
// and the address. The answer comes on stdout; one of more than `max_bytes` (which curl lets
// through when the server gives no length) kills curl, and `output_dropped` is then not 0. The
// error is the system's sentence when curl cannot be started.
std::expected<ProcessResult, std::string> run_curl(std::string_view base, std::string_view url,
                                                   std::chrono::milliseconds max_time,
                                                   std::size_t max_bytes,
                                                   const std::vector<std::string>& options);

}  // namespace tav
