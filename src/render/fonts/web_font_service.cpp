#include "render/fonts/web_font_service_p.h"

#include <mutex>
#include <utility>

namespace tav {
namespace {

struct ServiceSetting {
    std::mutex lock;
    WebFontService service;
};

ServiceSetting& service_setting() {
    static ServiceSetting setting;
    return setting;
}

}  // namespace

WebFontService web_font_service() {
    ServiceSetting& setting = service_setting();
    const std::lock_guard lock(setting.lock);
    return setting.service;
}

void set_web_font_service(WebFontService service) {
    ServiceSetting& setting = service_setting();
    const std::lock_guard lock(setting.lock);
    setting.service = std::move(service);
}

}  // namespace tav
