/*
 * Holds the bodies of the editor's background jobs, each a thin wrapper that passes its work to
 * run_job. That function calls the work on the same thread, turns an escaping exception into a
 * JobStopped outcome, sends the outcome and then wakes the window. Ordinary failures don't travel
 * as exceptions: they are carried inside the outcome as text or as an expected value. The AI
 * clean-up and repair jobs are the longer ones, changing folders on disk step by step and stopping
 * at the first failure that matters.
 */
#include "app/job_workers.h"

#include <array>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "ai/ai_paths.h"
#include "ai/composer.h"
#include "ai/device_report.h"
#include "ai/install_log.h"
#include "ai/install_wanted.h"
#include "ai/model_catalogue.h"
#include "ai/model_fit.h"
#include "ai/model_installer.h"
#include "ai/music_maker.h"
#include "ai/narration.h"
#include "ai/python_env.h"
#include "cards/card_engine_download.h"
#include "mcp/service/service_control.h"
#include "platform/unicode.h"
#include "process/crash_report.h"
#include "render/thorvg/thorvg_download.h"
#include "sound/soundtrack_mix.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace task_outcome;

// What the clean-up takes from the AI folder, in this order.
constexpr std::array<std::string_view, 7> old_python_names = {
    "venv", "bootstrap", "heartlib", "yue", "hf-cache", "models", "wanted.txt"};

// Flips the sense of the result: a value here means failure, and nullopt means success, as
// ModelInstalled carries it.
std::optional<std::string> error_of(const std::expected<void, std::string>& result) {
    if (result) return std::nullopt;
    return result.error();
}

std::optional<std::string> remove_old_python() {
    // Asked before anything is touched, so a refusal leaves the setup whole.
    if (wanted_models_need_python()) return std::string(python_still_used_message);
    const fs::path folder = ai_dir();
    for (const std::string_view name : old_python_names) {
        const fs::path entry = folder / name;
        std::error_code error;
        // Looks at the entry itself, not at what a link points to: a dangling link is still found,
        // and a link to a folder counts as no directory, so only the link is deleted.
        const fs::file_status status = fs::symlink_status(entry, error);
        if (error || !fs::exists(status)) continue;
        if (fs::is_directory(status)) {
            fs::remove_all(entry, error);
            // Returning here also leaves "wanted.txt", the last name, in place, so the list of
            // wanted models outlives a clean-up that broke off.
            if (error)
                return fmt::format("Couldn't remove {}: {}", entry.string(), error.message());
        } else {
            fs::remove(entry, error);  // a file left behind costs little
        }
    }
    return std::nullopt;
}

std::optional<std::string> repair_ai_setup() {
    std::error_code error;
    const fs::path venv = venv_dir();
    if (fs::exists(fs::symlink_status(venv, error))) {
        fs::remove_all(venv, error);
        if (error) return fmt::format("Couldn't reset the AI environment: {}", error.message());
    }
    std::vector<std::string> ids = wanted_models();
    // Blank lines go first, because the test for an empty list below decides whether a bare
    // environment is made.
    std::erase_if(ids, [](const std::string& id) { return trim(id).empty(); });
    for (const std::string& id : ids) {
        if (auto failure = error_of(install_ai_model(id))) return failure;
    }
    // With at least one model listed, the installs above were the whole repair; the bare
    // environment is only for an empty list.
    if (!ids.empty()) return std::nullopt;
    std::expected<InstallLog, std::string> log = open_install_log();
    if (!log) return std::move(log.error());
    if (auto env = reset_python_env(*log); !env) return std::move(env.error());
    return std::nullopt;
}

}  // namespace

std::string install_job_key(std::string_view id) {
    return fmt::format("install:{}", id);
}

std::string narration_job_key(uint64_t item_id) {
    return fmt::format("narr:{}", item_id);
}

void run_job(std::string_view key, const JobReply& reply,
             const std::function<TaskOutcome()>& work) noexcept {
    // Two layers: the inner one turns a fault in the work into an outcome, the outer one catches
    // what fails while that outcome is built or sent. Since the function is noexcept, an exception
    // getting past both would end the program.
    try {
        std::optional<TaskOutcome> outcome;
        try {
            outcome = work();
        } catch (...) {
            report_caught_exception(std::current_exception());
            outcome = JobStopped{std::string(key), std::string(job_stopped_message)};
        }
        reply.results.send(std::move(*outcome));
    } catch (...) {
        // No memory even for the message: the task stays listed, the editor goes on.
        report_caught_exception(std::current_exception());
    }
    // Comes after the send, so the frame it asks for can find the outcome, and runs even when
    // sending failed.
    if (reply.waker) reply.waker->wake();
}

void machine_check_worker(JobReply reply) {
    run_job(device_job_key, reply, [] {
        MachineChecked checked{.report = device_report(), .installed = {}};
        for (const AiModel& model : ai_models())
            checked.installed.emplace(std::string(model.id), model_installed(model.id));
        return TaskOutcome(std::move(checked));
    });
}

void model_install_worker(std::string id, JobReply reply) {
    // The key is a string of its own, made before the work runs, so moving `id` out inside the
    // lambda doesn't disturb it. Capturing by reference works because run_job returns only after
    // the work is done.
    run_job(install_job_key(id), reply, [&] {
        // Installed in a statement of its own: braces evaluate left to right, so calling the
        // installer inside them would find `id` already moved away.
        std::optional<std::string> error = error_of(install_ai_model(id));
        return TaskOutcome(ModelInstalled{std::move(id), std::move(error)});
    });
}

void python_cleanup_worker(JobReply reply) {
    run_job(install_job_key(cleanup_job_id), reply, [] {
        return TaskOutcome(ModelInstalled{std::string(cleanup_job_id), remove_old_python()});
    });
}

void ai_repair_worker(JobReply reply) {
    run_job(install_job_key(repair_job_id), reply, [] {
        return TaskOutcome(ModelInstalled{std::string(repair_job_id), repair_ai_setup()});
    });
}

void voice_over_worker(VoiceOverRequest request, JobReply reply) {
    run_job(narration_job_key(request.item_id), reply, [&] {
        // Spoken before the request's strings are moved into the outcome below. They travel back
        // so that the receiver can tell which words, model and voice the clip was made from.
        auto clip = speak_narration(request.model, request.voice, request.words, request.clip);
        return TaskOutcome(VoiceOverMade{.item_id = request.item_id,
                                         .words = std::move(request.words),
                                         .model = std::move(request.model),
                                         .voice = std::move(request.voice),
                                         .clip = std::move(clip)});
    });
}

void music_worker(MusicRequest request, JobReply reply) {
    run_job(music_job_key, reply, [&] {
        const std::optional<int> tempo = composer_bpm(request.model, request.mood);
        auto file = make_music_track(request.model, request.mood, request.prompt, request.secs,
                                     request.out);
        std::optional<float> bpm;
        // The tempo is reported only together with a file; a failed track or a composer without a
        // tempo leaves it empty.
        if (file && tempo) bpm = static_cast<float>(*tempo);
        return TaskOutcome(MusicMade{.file = std::move(file), .bpm = bpm});
    });
}

void thorvg_download_worker(JobReply reply) {
    run_job(thorvg_job_key, reply,
            [] { return TaskOutcome(ThorVgFetched{.version = download_thorvg()}); });
}

void card_engine_worker(JobReply reply) {
    run_job(cards_job_key, reply,
            [] { return TaskOutcome(CardEngineFetched{.name = download_card_engine()}); });
}

void soundtrack_mix_worker(Project project, JobReply reply) {
    // The project is this worker's own copy, so the mix reads it without sharing the one being
    // edited.
    run_job(soundtrack_job_key, reply,
            [&] { return TaskOutcome(SoundtrackMixed{.mix = mix_soundtrack(project)}); });
}

void service_switch_worker(ServiceSwitch action, JobReply reply) {
    run_job(service_job_key, reply, [action] {
        const ControlOutcome outcome =
            action == ServiceSwitch::start ? install_service() : uninstall_service();
        // Success and failure both carry a text, so one field holds either and `failed` tells them
        // apart.
        return TaskOutcome(ServiceSwitched{.text = outcome ? *outcome : outcome.error(),
                                           .failed = !outcome.has_value()});
    });
}

}  // namespace tav
