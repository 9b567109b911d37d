/*
 * Keeps one set of web-font service settings for the whole process, made on first use, and lets
 * callers read or replace it.
 */
#include "render/fonts/web_font_service_p.h"

#include <utility>

#include "base/process_setting.h"

namespace tav {
namespace {

ProcessSetting<WebFontService>& service_setting() {
    static ProcessSetting<WebFontService> setting;
    return setting;
}

}  // namespace

WebFontService web_font_service() {
    return service_setting().get();
}

void set_web_font_service(WebFontService service) {
    service_setting().set(std::move(service));
}

}  // namespace tav
