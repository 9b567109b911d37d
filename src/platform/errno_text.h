#pragma once

#include <string>
#include <system_error>

namespace tav {

// The system's sentence for an errno value ("Permission denied"), safe from any thread.
inline std::string errno_text(int error) {
    return std::generic_category().message(error);
}

}  // namespace tav
