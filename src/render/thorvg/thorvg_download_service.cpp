#include "render/thorvg/thorvg_download_service_p.h"

#include <mutex>
#include <utility>

namespace tav {
namespace {

struct ServiceSetting {
    std::mutex lock;
    ThorvgDownloadService service;
};

ServiceSetting& service_setting() {
    static ServiceSetting setting;
    return setting;
}

}  // namespace

ThorvgDownloadService thorvg_download_service() {
    ServiceSetting& setting = service_setting();
    const std::lock_guard lock(setting.lock);
    return setting.service;
}

void set_thorvg_download_service(ThorvgDownloadService service) {
    ServiceSetting& setting = service_setting();
    const std::lock_guard lock(setting.lock);
    setting.service = std::move(service);
}

}  // namespace tav
