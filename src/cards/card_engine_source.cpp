/*
 * Holds the process-wide choice of where the card engine is fetched from, in a function-local
 * static that is built on first use.
 */
#include "cards/card_engine_source.h"

#include <utility>

#include "base/process_setting.h"

namespace tav {
namespace {

ProcessSetting<CardEngineSource>& source_setting() {
    static ProcessSetting<CardEngineSource> setting;
    return setting;
}

}  // namespace

CardEngineSource card_engine_source() {
    return source_setting().get();
}

void set_card_engine_source(CardEngineSource source) {
    source_setting().set(std::move(source));
}

}  // namespace tav
