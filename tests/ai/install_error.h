#pragma once

#include <string>
#include <string_view>

#include "ai/model_installer.h"

namespace tav::test {

// "" when installing the model succeeds, else the install's message.
inline std::string install_error(std::string_view id) {
    const auto installed = install_ai_model(id);
    return installed ? "" : installed.error();
}

}  // namespace tav::test
