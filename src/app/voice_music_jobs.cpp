#include "app/voice_music_jobs.h"

namespace tav {

float music_length_secs(const Project&) {
    return 0.0f;
}
std::filesystem::path music_output_base(const std::optional<std::filesystem::path>&,
                                        std::string_view, int64_t) {
    return {};
}
void start_music_job(EditorApp&, const GuiCtx&) {}
void voice_music_window_step(EditorApp&, GuiCtx&, const VoiceMusicWindowHook&) {}
void run_voice_music_requests(EditorApp&, GuiCtx&, const VoiceMusicRequests&) {}
void install_log_tail(const std::filesystem::path&, std::vector<std::string>& lines, std::size_t) {
    lines.clear();
}
bool open_web_page(std::string_view) {
    return false;
}

}  // namespace tav
