#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace tav {

// Where the web fonts come from, and how long each curl run may take. An in-process setting:
// tests point the addresses at a server of their own on 127.0.0.1.
struct WebFontService {
    std::string catalog_base = "https://fonts.google.com";  // + "/metadata/fonts"
    std::string css_base = "https://fonts.googleapis.com";  // + "/css2?family=..."
    std::chrono::milliseconds catalog_time{40'000};
    std::chrono::milliseconds css_time{30'000};
    std::chrono::milliseconds file_time{60'000};
};

WebFontService web_font_service();
void set_web_font_service(WebFontService service);

// Whether plain http may serve `url`: only on 127.0.0.1, and only while the service's `base` is
// such an address itself (a test's server). Everything else must be https.
bool plain_http_allowed(std::string_view base, std::string_view url);

// Runs curl (from the search path, arguments as a vector) on `url`: "-sfL", the time limit, https
// only (see plain_http_allowed), then `options`, then "--url" and the address. The error is the
// system's sentence when curl cannot be started.
std::expected<ProcessResult, std::string> run_curl(std::string_view base, std::string_view url,
                                                   std::chrono::milliseconds max_time,
                                                   const std::vector<std::string>& options);

}  // namespace tav
