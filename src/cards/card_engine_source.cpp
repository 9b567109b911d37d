#include "cards/card_engine_source_p.h"

#include <mutex>
#include <utility>

namespace tav {
namespace {

struct SourceSetting {
    std::mutex lock;
    CardEngineSource source;
};

SourceSetting& source_setting() {
    static SourceSetting setting;
    return setting;
}

}  // namespace

CardEngineSource card_engine_source() {
    SourceSetting& setting = source_setting();
    const std::lock_guard lock(setting.lock);
    return setting.source;
}

void set_card_engine_source(CardEngineSource source) {
    SourceSetting& setting = source_setting();
    const std::lock_guard lock(setting.lock);
    setting.source = std::move(source);
}

}  // namespace tav
