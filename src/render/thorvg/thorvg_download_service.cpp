/*
 * Holds the download settings in one process-wide object built on first use; readers get a value,
 * so changing them leaves a running download alone.
 */
#include "render/thorvg/thorvg_download_service_p.h"

#include <utility>

#include "base/process_setting.h"

namespace tav {
namespace {

ProcessSetting<ThorvgDownloadService>& service_setting() {
    static ProcessSetting<ThorvgDownloadService> setting;
    return setting;
}

}  // namespace

ThorvgDownloadService thorvg_download_service() {
    return service_setting().get();
}

void set_thorvg_download_service(ThorvgDownloadService service) {
    service_setting().set(std::move(service));
}

}  // namespace tav
