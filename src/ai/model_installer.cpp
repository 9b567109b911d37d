#include "ai/model_installer.h"

#include <algorithm>
#include <optional>
#include <ranges>
#include <vector>

#include <fmt/core.h>
#include <fmt/ranges.h>

#include "ai/install_lock.h"
#include "ai/install_log.h"
#include "ai/install_steps.h"
#include "ai/install_voice.h"
#include "ai/install_wanted.h"
#include "ai/kept_device.h"
#include "ai/model_catalogue.h"
#include "ai/python_env.h"
#include "ai/speech_voices.h"
#include "base/try.h"

namespace tav {

namespace {

std::expected<void, std::string> install_python_model(const AiModel& model) {
    if (!install_plan(model.id)) return {};
    const InstallLock lock = TAV_TRY(lock_installs());
    // Planned again under the lock: heartmula's plan depends on whether an install that ran
    // meanwhile has cloned its library.
    const std::vector<InstallStep> plan = *install_plan(model.id);
    // Listed before any step runs, so a failed install is tried again by the reset.
    add_wanted_model(model.id);
    const InstallLog log = TAV_TRY(open_install_log());
    write_log_line(log, fmt::format("--- Installing {} ---", model.title));
    const UvHandle uv = TAV_TRY(reset_python_env(log));
    for (const InstallStep& step : plan) {
        const bool succeeded = TAV_TRY(run_install_step(step, log, uv));
        if (!succeeded) {
            return std::unexpected(
                fmt::format("A setup step failed ({}). See the install log in Voice & music.",
                            step_words(step)));
        }
    }
    write_log_line(log, fmt::format("{} installed.", model.title));
    return {};
}

// install_ai_model without forgetting the kept installs.
std::expected<void, std::string> install_known_model(std::string_view id) {
    const std::vector<AiModel> models = ai_models();
    const auto model = std::ranges::find(models, id, &AiModel::id);
    if (model == models.end()) {
        return std::unexpected(
            fmt::format("Unknown model '{}'. Options: {}", id,
                        fmt::join(models | std::views::transform(&AiModel::id), ", ")));
    }
    if (!model->installable) {
        return std::unexpected(
            fmt::format("{} is set up by hand. See {}", model->title, model->home));
    }
    if (has_speech_program(id)) {
        const InstallLock lock = TAV_TRY(lock_installs());
        return install_speech_voice(id, model->title);
    }
    return install_python_model(*model);
}

}  // namespace

std::expected<void, std::string> install_ai_model(std::string_view id) {
    std::expected<void, std::string> installed = install_known_model(id);
    // Whatever the outcome, what is installed may have changed.
    forget_kept_installs();
    return installed;
}

}  // namespace tav
