#include "ai/ai_time_limits.h"

#include <optional>
#include <utility>

#include <fmt/core.h>

#include "base/process_setting.h"

namespace tav {
namespace {

ProcessSetting<AiTimeLimits>& limits_setting() {
    static ProcessSetting<AiTimeLimits> setting;
    return setting;
}

}  // namespace

AiTimeLimits ai_time_limits() {
    return limits_setting().get();
}

void set_ai_time_limits(const AiTimeLimits& limits) {
    limits_setting().set(limits);
}

std::string stopped_after(std::string_view what, std::chrono::milliseconds limit) {
    const auto minutes = std::chrono::ceil<std::chrono::minutes>(limit).count();
    return fmt::format("{} didn't finish within {} minutes and was stopped.", what, minutes);
}

std::expected<ChildExit, std::string> wait_or_stop(ChildProcess& child,
                                                   const ChildDeadline& deadline,
                                                   std::string_view what,
                                                   std::chrono::milliseconds limit) {
    std::expected<std::optional<ChildExit>, std::string> exit = child.wait_until(deadline);
    if (!exit) return std::unexpected(std::move(exit.error()));
    if (!*exit) {
        (void)child.kill();
        return std::unexpected(stopped_after(what, limit));
    }
    return **exit;
}

}  // namespace tav
