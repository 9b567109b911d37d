/*
 * Draws the settings for background music, click-to-advance and the video's ending. The music
 * section shows either the chosen file with its controls or a button to choose one, and the block
 * that makes new music follows in both cases. File dialogs, music making and playback are started
 * through calls that take the app, while volumes, mood, maker and hold time are edited in place
 * through references. The stored maker id decides which fields the music block shows.
 */
#include "panels/music_sections.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>
#include <imgui.h>

#include "ai/model_catalogue.h"
#include "app/dialog_workers.h"
#include "app/job_start.h"
#include "app/sound_preview.h"
#include "app/voice_music_jobs.h"
#include "model/timing.h"
#include "panels/buttons.h"
#include "panels/combo_box.h"
#include "panels/panel_lines.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr float gap_before_music_maker = 4.0f;
constexpr float mood_combo_width = 120.0f;
constexpr std::string_view composer_id = "composer";
constexpr std::string_view composer_title = "Built-in composer";
constexpr std::array<std::string_view, 5> music_moods{"Upbeat", "Calm", "Corporate", "Playful",
                                                      "Cinematic"};

// Dragging 20 points changes the hold by one second.
constexpr float end_hold_secs_per_point = 0.05f;

// The music file's name: the path's last part, or the whole text when it ends in a separator.
std::string_view music_file_name(std::string_view music) {
    // "/songs/tune.mp3" gives "tune.mp3", a bare "tune.mp3" comes back as it is, and "/songs/" has
    // an empty last part, so the whole text is used. The result is a view into `music` and must
    // not outlive it.
    const std::size_t slash = music.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? music : music.substr(slash + 1);
    return last.empty() ? music : last;
}

// Whether the music file's metadata can be read; a stat allocates nothing, unlike a path.
bool music_file_readable(const std::string& music) {
    struct stat info {};
    return ::stat(music.c_str(), &info) == 0;
}

// Used both to find the maker shown in the closed combo and to fill its list, so the two agree on
// which makers are on offer.
bool offered_music_maker(const AiModel& model) {
    return model.music && model.installable;
}

void volume_row(float& volume) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text("Volume"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    range_slider("##music_volume", volume, volume_range, "");
}

// Call it just when the project has music: the path is dereferenced without a check.
void chosen_music(EditorApp& app, GuiCtx& ctx) {
    Project& project = app.project;
    std::string& name = frame_string();
    fmt::format_to(std::back_inserter(name), "🎵 {}", music_file_name(*project.music));
    ImGui::TextUnformatted(ui_text(name));
    // The path stays in the project; the other rows stay usable.
    if (!music_file_readable(*project.music)) {
        ImGui::PushStyleColor(ImGuiCol_Text, error_red);
        ImGui::TextUnformatted(ui_text("The file can't be found any more."));
        ImGui::PopStyleColor();
    }
    volume_row(project.music_volume);
    // Moving items onto the beat needs a tempo, so music without a known one gets no checkbox.
    if (project.music_bpm) {
        if (wrapped_checkbox("Move items onto the beat", project.beat_sync))
            sync_to_beat(project);  // turning it off moves nothing back
        hover_text(
            "Items that start within 0.15 s of a beat move onto it. Happens when you play or "
            "export.");
    }
    // Kept last, because Remove resets the path and the tempo that the rows above dereference or
    // test.
    music_file_row(app, ctx);
}

void music_maker_block(EditorApp& app, GuiCtx& ctx) {
    vertical_gap(gap_before_music_maker);
    ImGui::PushFont(ui_font(TextStyle::small));
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::strong));
    ImGui::TextUnformatted(ui_text("Make music on this computer"));
    ImGui::PopStyleColor();
    ImGui::PopFont();
    music_maker_row(app.settings_state.music.mood, app.settings_state.music.model);
    // Read after the maker row, so that picking another maker shows or hides the style field in
    // the same frame.
    if (app.settings_state.music.model != composer_id) {
        ImGui::SetNextItemWidth(-FLT_MIN);
        ui_input_text("##music_style", app.settings_state.music.style, 0,
                      "Style, e.g. warm acoustic, light piano");
    }
    // The task list is the record of a running job, under the name "music". While it is listed the
    // button is disabled and its label tells why, which keeps a second job from being started
    // here.
    const bool idle = !task_listed(app, "music");
    if (enabled_button(ui_text(idle ? "✨ Make music" : "Making music…"), idle))
        start_music_job(app, ctx);
    hover_text("Fits the length of your animation");
}

}  // namespace

void music_section(EditorApp& app, GuiCtx& ctx) {
    if (app.project.music) {
        chosen_music(app, ctx);
    } else {
        ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::weak));
        ImGui::TextUnformatted(ui_text("No music yet."));
        ImGui::PopStyleColor();
        if (ImGui::Button(ui_text("🎵 Choose a music file…"))) start_music_dialog(app, ctx);
    }
    // Drawn with or without music in the project, so a new piece can be made while another is
    // chosen.
    music_maker_block(app, ctx);
}

void presentation_section(Project& project) {
    wrapped_checkbox("Wait for a click after each item", project.click_to_advance);
    hover_text("Great for live talks: press Space, → or click to show the next item");
}

void ending_section(Project& project) {
    wrapped_checkbox("Zoom out to show everything", project.zoom_out_at_end);
    end_hold_row(project.end_hold_secs);
}

void music_file_row(EditorApp& app, GuiCtx& ctx) {
    // Listening needs ffplay. Without it the row starts with Change, and the file can still be
    // swapped or removed.
    if (app.ffplay_found) {
        // A player waiting for its mix can be stopped like one that plays.
        if (!app.sound_preview && !sound_preparing(app)) {
            if (ImGui::Button(ui_text("▶ Listen"))) play_sound_preview(app, ctx, 0.0f);
        } else if (ImGui::Button(ui_text("⏹ Stop"))) {
            stop_sound_preview(app);
        }
        ImGui::SameLine();
    }
    if (ImGui::Button(ui_text("Change…"))) start_music_dialog(app, ctx);
    ImGui::SameLine();
    // The music file itself stays on disk.
    if (ImGui::Button(ui_text("Remove"))) {
        // The preview is stopped while the project still has its music. The tempo describes the
        // removed file, so it goes with the path.
        stop_sound_preview(app);
        app.project.music.reset();
        app.project.music_bpm.reset();
    }
}

void music_maker_row(std::string& mood, std::string& model) {
    // The closed combo shows the stored mood even when it isn't among the five offered; no entry
    // is then marked as selected.
    if (begin_combo("##music_mood", mood, mood_combo_width)) {
        for (const std::string_view entry : music_moods) {
            const bool selected = entry == mood;
            if (ImGui::Selectable(ui_text(entry), selected) && !selected) mood = entry;
            if (selected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }

    const std::span<const AiModel> catalogue = ai_catalogue();
    // Both conditions matter: an id that is in the catalogue but not offered counts as not found,
    // just like an unknown one.
    const auto current = std::ranges::find_if(catalogue, [&model](const AiModel& entry) {
        return offered_music_maker(entry) && entry.id == model;
    });
    // A maker that is not offered shows as the composer; the text is kept.
    const std::string_view shown = current != catalogue.end() ? current->title : composer_title;
    // A row of its own, so that the makers' names show whole.
    if (!begin_combo("##music_maker", shown, -FLT_MIN)) return;
    for (const AiModel& entry : catalogue) {
        if (!offered_music_maker(entry)) continue;
        const bool selected = entry.id == model;
        // The stored id changes on a click on a different entry and at no other time, so opening
        // and closing the list leaves it alone.
        if (ImGui::Selectable(ui_text(entry.title), selected) && !selected) model = entry.id;
        if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
}

void end_hold_row(float& secs) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text("Hold the last view for"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    range_drag("##end_hold", secs, end_hold_secs_per_point, end_hold_range, "%.1f s");
}

}  // namespace tav
