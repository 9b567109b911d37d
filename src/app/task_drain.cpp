/*
 * Turns the results of background jobs into changes to the editor. Each message is a variant:
 * visiting it picks the job_key overload that names the finished task, then the Apply overload
 * that moves the payload into the project, a window's state or the status strip. Applying a result
 * can itself start work, such as a machine check after an install or another soundtrack mix, so a
 * finished task leaves the list before its result is applied.
 */
#include "app/task_drain.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <fmt/core.h>

#include "ai/model_catalogue.h"
#include "app/add_items.h"
#include "app/job_start.h"
#include "app/job_workers.h"
#include "app/sound_preview.h"
#include "app/status_message.h"
#include "cards/card_engine_download.h"
#include "model/timing.h"
#include "model/voice_over.h"

namespace tav {
namespace {

using namespace task_outcome;

// The task key each outcome ends.
std::string job_key(const MachineChecked&) {
    return std::string(device_job_key);
}
// Install and voice-over keys carry an id, so only the task of that model or item comes off the
// list.
std::string job_key(const ModelInstalled& outcome) {
    return install_job_key(outcome.id);
}
std::string job_key(const VoiceOverMade& outcome) {
    return narration_job_key(outcome.item_id);
}
std::string job_key(const MusicMade&) {
    return std::string(music_job_key);
}
std::string job_key(const ThorVgFetched&) {
    return std::string(thorvg_job_key);
}
std::string job_key(const CardEngineFetched&) {
    return std::string(cards_job_key);
}
std::string job_key(const ServiceSwitched&) {
    return std::string(service_job_key);
}
std::string job_key(const SoundtrackMixed&) {
    return std::string(soundtrack_job_key);
}
std::string job_key(const JobStopped& outcome) {
    // Any kind of job can stop this way, so the type says nothing about which one it was and the
    // message brings its key along.
    return outcome.key;
}

std::string installed_text(const std::string& id) {
    // The cleanup and repair jobs report as installs too; their ids are checked before the
    // catalogue is searched for a title.
    if (id == cleanup_job_id) return "Removed the old Python setup";
    if (id == repair_job_id) return "AI setup repaired";
    for (const AiModel& model : ai_models()) {
        if (model.id == id) return fmt::format("{} is ready", model.title);
    }
    return "Model is ready";
}

// A file for the vector engine whose picture failed, with no stage images to show for it.
bool failed_vector_texture(const BoardTextures::Map& textures, const std::string& key,
                           const TextureHandle& texture) {
    if (texture) return false;
    if (!key.ends_with(".svg") && !key.ends_with(".json") && !key.ends_with(".lot")) return false;
    // "a.svg" with an empty texture counts as failed only without an "a.svg#mask" entry. The mask
    // entries themselves never pass the suffix test above.
    return !textures.contains(key + "#mask");
}

// One overload for each alternative of TaskOutcome: a new outcome needs one here and a job_key, or
// the visit doesn't compile. Results come as non-const references so their strings can be moved
// out.
struct Apply {
    EditorApp& app;
    GuiCtx& ctx;

    void operator()(MachineChecked& outcome) const {
        app.voice_music_window.machine_report = std::move(outcome.report);
        app.voice_music_window.installed_models = std::move(outcome.installed);
    }

    void operator()(ModelInstalled& outcome) const {
        if (outcome.error) {
            set_status_message(app, ctx, std::move(*outcome.error));
            return;
        }
        set_status_message(app, ctx, installed_text(outcome.id));
        // The machine check's result replaces installed_models, which is how the new model comes
        // to be listed as installed.
        start_system_test(app, ctx);
    }

    void operator()(VoiceOverMade& outcome) const {
        if (!outcome.clip) {
            set_status_message(app, ctx, std::move(outcome.clip.error()));
            return;
        }
        // Looked up by id because the project may have been edited while the clip was made; a
        // deleted item drops the result.
        const auto item = std::ranges::find(app.project.elements, outcome.item_id, &Element::id);
        if (item == app.project.elements.end()) return;
        const float secs = outcome.clip->secs;
        set_voice_over(*item, app.project.voice_pacing,
                       Narration{.text = std::move(outcome.words),
                                 .model = std::move(outcome.model),
                                 .voice = std::move(outcome.voice),
                                 .audio = outcome.clip->path.string(),
                                 .secs = secs});
        set_status_message(app, ctx, fmt::format("Voice-over ready ({:.1f} s)", secs));
    }

    void operator()(MusicMade& outcome) const {
        if (!outcome.file) {
            set_status_message(app, ctx, std::move(outcome.file.error()));
            return;
        }
        set_music(app.project, outcome.file->string(), outcome.bpm);
        set_status_message(app, ctx, "Music ready");
    }

    void operator()(ThorVgFetched& outcome) const {
        if (!outcome.version) {
            // The waiting picture is given up with the failed download, so a later successful one
            // doesn't add it unexpectedly.
            app.pending_vector_import.reset();
            set_status_message(app, ctx, std::move(outcome.version.error()));
            return;
        }
        set_status_message(app, ctx, fmt::format("ThorVG {} is ready", *outcome.version));
        BoardTextures::Map& textures = app.textures.textures;
        // The test looks into the map that is being erased from. That works because no "#mask"
        // entry is ever removed, so the answer for a key doesn't depend on the order of the
        // entries.
        std::erase_if(textures, [&](const auto& entry) {
            return failed_vector_texture(textures, entry.first, entry.second);
        });
        // Emptied before the import runs, so the picture is taken once and anything the import
        // stores there is not wiped afterwards.
        if (auto waiting = std::exchange(app.pending_vector_import, std::nullopt)) {
            import_vector_picture(app, ctx, waiting->first, waiting->second);
        }
    }

    void operator()(CardEngineFetched& outcome) const {
        if (!outcome.name) {
            set_status_message(app, ctx, std::move(outcome.name.error()));
            return;
        }
        forget_failed_cards();
        set_status_message(app, ctx, fmt::format("Cards are ready ({})", *outcome.name));
    }

    void operator()(ServiceSwitched& outcome) const {
        // Cleared whether the switch worked or failed, so the state known before it is not shown
        // as current.
        app.agent_window.service_running.reset();
        set_status_message(app, ctx, std::move(outcome.text));
    }

    void operator()(SoundtrackMixed& outcome) const { soundtrack_mixed(app, ctx, outcome.mix); }

    void operator()(JobStopped& outcome) const {
        // A player waiting for the mix goes without sound rather than wait for ever.
        if (outcome.key == soundtrack_job_key) soundtrack_mixed(app, ctx, std::nullopt);
        set_status_message(app, ctx, std::move(outcome.message));
    }
};

}  // namespace

void remove_task(EditorApp& app, std::string_view key) {
    std::erase_if(app.tasks, [&](const Task& task) { return task.key == key; });
}

void drain_task_outcomes(EditorApp& app, GuiCtx& ctx) {
    // Runs until the channel is empty, so an outcome that arrives while another is being applied
    // is handled in the same call.
    while (auto outcome = app.task_results.rx.try_recv()) {
        std::visit(
            [&](auto& result) {
                // Must come before Apply. A soundtrack result may ask for a new mix, and
                // play_sound_preview takes a listed soundtrack task for a job under way: with the
                // finished task still listed it would start none, and the player would wait for a
                // mix that never comes. Removing afterwards would also take a newly started task
                // with the same key. The key is read before Apply moves anything out of the
                // result.
                remove_task(app, job_key(result));
                Apply{app, ctx}(result);
            },
            *outcome);
    }
}

}  // namespace tav
