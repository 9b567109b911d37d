#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/service_switch.h"
#include "app/task_outcome.h"
#include "app/waker.h"
#include "base/channel.h"
#include "model/project.h"

namespace tav {

// The background jobs of the editor. Each worker is the body of a detached thread: it does its
// work through the callee, sends exactly one TaskOutcome (dropped when the editor is gone) and
// wakes the editor so that an idle window takes it in. Everything it needs is copied in, so
// later edits don't reach a running job. A fault inside a worker is caught: its crash report is
// written and the job ends with JobStopped, so its task never stays listed.

// The task keys of the jobs, one task per key at a time.
inline constexpr std::string_view device_job_key = "device";
inline constexpr std::string_view music_job_key = "music";
inline constexpr std::string_view thorvg_job_key = "thorvg";
inline constexpr std::string_view cards_job_key = "cards";
inline constexpr std::string_view service_job_key = "service";
inline constexpr std::string_view soundtrack_job_key = "soundtrack";
inline constexpr std::string_view cleanup_job_id = "cleanup";
inline constexpr std::string_view repair_job_id = "repair";

// "install:" and the model id, "cleanup" or "repair".
std::string install_job_key(std::string_view id);
// "narr:" and the item id in decimal.
std::string narration_job_key(uint64_t item_id);

inline constexpr std::string_view job_stopped_message =
    "The job stopped unexpectedly. A crash report was saved in the app's logs folder.";
inline constexpr std::string_view python_still_used_message =
    "The Python setup is still used by a model.";

// Where a worker answers: its own sending end of the editor's task channel and the waker.
struct JobReply {
    Sender<TaskOutcome> results;
    std::shared_ptr<Waker> waker;  // may be null: nothing to wake
};

// Runs `work` and sends what it gives, then wakes the editor. An exception leaving `work` has its
// crash report written and sends JobStopped with `key` and job_stopped_message instead.
void run_job(std::string_view key, const JobReply& reply,
             const std::function<TaskOutcome()>& work) noexcept;

// Measures this computer and asks every catalogue model whether it is installed: MachineChecked.
void machine_check_worker(JobReply reply);

// Installs the model: ModelInstalled with its id and the installer's failure, if any.
void model_install_worker(std::string id, JobReply reply);

// Removes the private Python setup that no wanted model needs any more: ModelInstalled "cleanup".
// Refuses, removing nothing, while wanted.txt lists a model that needs it. Otherwise takes away,
// in this order, "venv", "bootstrap", "heartlib", "yue", "hf-cache", "models" and "wanted.txt"
// of the AI folder: a folder with everything in it (a failure ends the job with "Couldn't remove
// {path}: {reason}", leaving the later names), anything else deleted (a failure passed over),
// a missing name skipped.
void python_cleanup_worker(JobReply reply);

// Repairs the AI setup: ModelInstalled "repair". Removes the private environment ("Couldn't reset
// the AI environment: {reason}" when that fails), then installs every model wanted.txt lists, in
// order, stopping at the first failure; with none listed (blank lines count for none) it makes a
// bare environment again, logging into the install log.
void ai_repair_worker(JobReply reply);

// One voice-over to speak, copied from the item when it was asked for.
struct VoiceOverRequest {
    uint64_t item_id = 0;
    std::string words;
    std::string model;
    std::string voice;
    std::filesystem::path clip;  // written with the extension "wav"
};

// Speaks the words into the clip: VoiceOverMade with the request and the clip or the failure.
void voice_over_worker(VoiceOverRequest request, JobReply reply);

// One music track to make.
struct MusicRequest {
    std::string model;
    std::string mood;
    std::string prompt;
    float secs = 0.0f;
    std::filesystem::path out;  // written with the extension "wav"
};

// Makes the track: MusicMade with the file, and the composer's tempo when it made one, or the
// failure.
void music_worker(MusicRequest request, JobReply reply);

// Fetches and loads the vector engine: ThorVgFetched with its version or the failure.
void thorvg_download_worker(JobReply reply);

// Fetches the card engine: CardEngineFetched with its name or the failure.
void card_engine_worker(JobReply reply);

// Mixes the project's soundtrack into the mix cache (mix_soundtrack): SoundtrackMixed with the
// file.
void soundtrack_mix_worker(Project project, JobReply reply);

// Switches the agents' service: ServiceSwitched. Start installs it (the start-at-login entry, then
// the service unless it answers) with install_service's text; stop stops it and removes the
// entry, whatever either does, and always reads "The Tavrolin service is stopped and won't start
// at login.".
void service_switch_worker(ServiceSwitch action, JobReply reply);

}  // namespace tav
