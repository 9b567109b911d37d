#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace tav {

// Where the engine package comes from, how long each curl run may take and how many bytes its
// answer may hold. An in-process setting: tests point the index at a server of their own on
// 127.0.0.1. The byte limits are far above real answers (the project's file list is a few hundred
// KiB, a wheel a few MiB); an answer past its limit ends the download at once.
struct ThorvgDownloadService {
    std::string index_base = "https://pypi.org";  // + "/pypi/thorvg-python/json"
    std::chrono::milliseconds list_time{30'000};
    std::chrono::milliseconds wheel_time{120'000};
    std::size_t list_bytes = std::size_t{8} << 20;
    std::size_t wheel_bytes = std::size_t{48} << 20;
};

ThorvgDownloadService thorvg_download_service();
void set_thorvg_download_service(ThorvgDownloadService service);

}  // namespace tav
