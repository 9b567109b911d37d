#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "gfx/font_definitions.h"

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

}  // namespace tav
