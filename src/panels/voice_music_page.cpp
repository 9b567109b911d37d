/*
 * Draws the page of AI models as framed cards, voices before music, with a log below them while an
 * install runs. Each card is put together afresh on every call from the catalogue entry, the
 * machine report, the map of installed models and the task list. Control runs one way: the page
 * picks the model, the card works out its fit and installed state, and the row functions only draw
 * what they are handed. A click on an install button leaves this code as a model id in `install`;
 * the install itself is not started here.
 */
#include "panels/voice_music_page.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "ai/ai_paths.h"
#include "ai/model_fit.h"
#include "ai/speech_voices.h"
#include "app/voice_music_jobs.h"
#include "panels/frame_area.h"
#include "panels/panel_lines.h"
#include "panels/spinner.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr float gap_after_card = 4.0f;
constexpr float gap_after_list = 6.0f;
constexpr FrameLook card_look{.fill = 0,
                              .outline = IM_COL32(215, 215, 215, 255),
                              .outline_width = 1.0f,
                              .margin = 8.0f,
                              .rounding = 8.0f};

constexpr ImU32 ready_green = IM_COL32(40, 140, 80, 255);
constexpr ImU32 slow_amber = IM_COL32(200, 130, 20, 255);
constexpr ImU32 asked_for_grey = IM_COL32(120, 120, 120, 255);
constexpr ImU32 licence_grey = IM_COL32(90, 90, 90, 255);
// By FitLevel.
constexpr std::array<ImU32, 3> fit_colours = {ready_green, slow_amber, error_red};

// The speech program's voices, in MB, and the program itself when it isn't on disk yet.
constexpr int kokoro_download_mb = 132;
constexpr int kitten_download_mb = 38;
constexpr int speech_program_download_mb = 28;

constexpr std::string_view install_key_prefix = "install:";

// These models need no install: they sort ahead of the others in their group, and their card shows
// neither button nor spinner.
bool built_in_model(const AiModel& model) {
    return model.id == "system" || model.id == "composer";
}

// A model's place in its list: those asked for first, then the built-in ones; catalogue order
// within a rank.
constexpr int list_ranks = 4;
// Gives 0 for asked for and built in, 1 for asked for only, 2 for built in only and 3 for neither.
// The page draws ranks below list_ranks, so a new rank has to raise that constant too or its cards
// would not appear.
int list_rank(const AiModel& model) {
    return (model.asked_for ? 0 : 2) + (built_in_model(model) ? 0 : 1);
}

// An install's task key is the prefix followed by the model's id, so "install:kokoro" matches the
// id "kokoro". The prefix test must come first: substr throws when the key is shorter than the
// prefix. The rest is compared whole, so an id that merely begins another one doesn't match.
bool install_running(const EditorApp& app, std::string_view id) {
    return std::ranges::any_of(app.tasks, [id](const Task& task) {
        return task.key.starts_with(install_key_prefix) &&
               std::string_view(task.key).substr(install_key_prefix.size()) == id;
    });
}

bool any_install_running(const EditorApp& app) {
    return std::ranges::any_of(
        app.tasks, [](const Task& task) { return task.key.starts_with(install_key_prefix); });
}

void card_text(std::string_view text, ImU32 colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    // Unformatted, so a percent sign in a catalogue text is shown as it stands.
    ImGui::TextUnformatted(ui_text(text));
    ImGui::PopStyleColor();
}

// One piece of a wrapping row in the current font: after the last item when it fits there whole,
// else from the start of the next line, wrapping within the room.
void licence_piece(std::string_view text, ImU32 colour, bool first) {
    const char* shown = ui_text(text);
    wrap_next(ImGui::CalcTextSize(shown).x, first);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(shown);
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

// Text in the accent colour (as ui_text gives it) that answers a click as a button does; true
// when clicked.
bool web_link(const char* shown) {
    // A Selectable normally paints a bar behind itself when hovered or pressed; clear colours hide
    // it, leaving the text and the hand cursor. Passing the text's own size keeps the clickable
    // area from stretching across the row. The three pushes here are matched by the single pop of
    // 3.
    ImGui::PushStyleColor(ImGuiCol_Text, accent);
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, IM_COL32(0, 0, 0, 0));
    const bool clicked = ImGui::Selectable(shown, false, 0, ImGui::CalcTextSize(shown));
    ImGui::PopStyleColor(3);
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return clicked;
}

// The title, "asked for" and, at the right edge, the fit badge. Items are placed by hand on the
// row, so the cursor is set below the row's tallest at the end.
void card_title_row(const AiModel& model, const std::optional<ModelFit>& fit) {
    const ImVec2 row_start = ImGui::GetCursorScreenPos();
    card_text(model.title, text_colour(TextTone::strong));
    const float row_height = ImGui::GetItemRectSize().y;
    float row_bottom = ImGui::GetItemRectMax().y;
    if (model.asked_for) {
        ImGui::PushFont(ui_font(TextStyle::small));
        ImGui::SameLine();
        // Uses the small font's line height, so the font has to be pushed before this. With a
        // title 13 high and small text 11 high, the words start 1 pixel below the title's top.
        const float centred = row_start.y + (row_height - ImGui::GetTextLineHeight()) / 2.0f;
        ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, centred));
        card_text("asked for", asked_for_grey);
        ImGui::PopFont();
    }
    if (fit) {
        // The level indexes both the labels and the colours, so the order of FitLevel,
        // MODEL_FIT_LABELS and fit_colours has to agree.
        const auto level = static_cast<std::size_t>(fit->level);
        const std::string_view badge = MODEL_FIT_LABELS[level];
        const float left =
            ImGui::GetContentRegionMaxAbs().x - ImGui::CalcTextSize(ui_text(badge)).x;
        // The last item is the title or, if drawn, "asked for". With the right edge at 400, a
        // badge 60 wide starts at 340; at a spacing of 8 the last item must end by 332. Otherwise
        // the badge drops below the title, still at the right edge, and the row grows by that
        // line.
        const bool fits = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x <= left;
        const float top = fits ? row_start.y : row_bottom + ImGui::GetStyle().ItemSpacing.y;
        ImGui::SetCursorScreenPos(ImVec2(left, top));
        card_text(badge, fit_colours[level]);
        row_bottom = ImGui::GetItemRectMax().y;
    }
    // Going back to the start and submitting one item of no width and the full height lets ImGui's
    // layout advance past the whole row, whichever of the optional parts were drawn.
    ImGui::SetCursorScreenPos(row_start);
    ImGui::ItemSize(ImVec2(0.0f, row_bottom - row_start.y));
}

void card_licence_row(const AiModel& model, const std::optional<ModelFit>& fit) {
    // Pushed before the pieces because licence_piece measures their widths in the current font.
    ImGui::PushFont(ui_font(TextStyle::small));
    std::string& licence = frame_string();
    fmt::format_to(std::back_inserter(licence), "License: {}", model.license);
    licence_piece(licence, model.commercial_use ? licence_grey : error_red, true);
    const ImU32 weak = text_colour(TextTone::weak);
    if (fit) licence_piece(fit->message, weak, false);
    // The atlas has no italic face: the note is told apart by its place and tone.
    if (!model.note.empty()) licence_piece(model.note, weak, false);
    ImGui::PopFont();
}

// The first state that holds decides the row, so an installed model reads "Installed" even while a
// task for it is listed, and a running install shows a spinner in place of the button. The link to
// the model's page follows in each state, unless the model has no home address.
void card_action_row(const EditorApp& app, GuiCtx& ctx, const AiModel& model,
                     const std::optional<ModelFit>& fit, bool installed,
                     std::optional<std::string>& install) {
    if (built_in_model(model)) {
        card_text("✔ Ready, nothing to install", ready_green);
    } else if (installed) {
        card_text("✔ Installed", ready_green);
    } else if (install_running(app, model.id)) {
        spinner(ctx);
        ImGui::SameLine();
        ImGui::TextUnformatted(ui_text("Installing… this can take a while"));
    } else if (model.installable) {
        // Without a machine report there is no fit, and the plain label is used. A model that is
        // too heavy can still be installed; only the wording changes.
        const bool too_heavy = fit && fit->level == FitLevel::too_heavy;
        if (ImGui::Button(ui_text(too_heavy ? "Install anyway" : "⬇ Install")))
            install = std::string(model.id);
        if (ImGui::IsItemHovered()) {
            std::string& hover = frame_string();
            install_hover(model, hover);
            hover_text(hover);
        }
    } else {
        card_text("Set up by hand", text_colour(TextTone::weak));
    }
    if (model.home.empty()) return;
    const char* about = ui_text("About this model");
    wrap_next(ImGui::CalcTextSize(about).x, false);
    // An address that isn't http or https is not opened.
    if (web_link(about)) (void)open_web_page(model.home);
}

void model_card(const EditorApp& app, GuiCtx& ctx, const AiModel& model,
                std::optional<std::string>& install) {
    // Every card's buttons and link share labels: the model's id sets them apart.
    ImGui::PushID(model.id.data(), model.id.data() + model.id.size());
    std::optional<ModelFit> fit;
    // Until there is a report, `fit` stays empty: the card then has no badge and no fit message.
    if (app.voice_music_window.machine_report)
        fit = model_fit(*app.voice_music_window.machine_report, model);
    // Looked up with find, as `app` is const here; a model missing from the map counts as not
    // installed, like one stored as false.
    const auto installed = app.voice_music_window.installed_models.find(std::string(model.id));
    const FrameArea area = begin_frame_area(card_look);
    card_title_row(model, fit);
    wrapped_in_frame(model.about, text_colour(TextTone::normal));
    card_licence_row(model, fit);
    card_action_row(app, ctx, model, fit,
                    installed != app.voice_music_window.installed_models.end() && installed->second,
                    install);
    end_frame_area(area);
    ImGui::PopID();
}

// `lines` belongs to the window's state, not to this function, so its strings outlive the frame.
void install_log(std::vector<std::string>& lines) {
    card_text("Install log", text_colour(TextTone::strong));
    install_log_tail(ai_dir() / "install.log", lines);
    ImGui::PushFont(ui_font(TextStyle::small));
    for (const std::string& line : lines)
        ImGui::TextUnformatted(ui_text(line));
    ImGui::PopFont();
}

}  // namespace

void install_hover(const AiModel& model, std::string& out) {
    // Both texts below are appended, so the old content has to go first.
    out.clear();
    if (has_speech_program(model.id)) {
        int mb = model.id == "kokoro"   ? kokoro_download_mb
                 : model.id == "kitten" ? kitten_download_mb
                                        : 0;
        // The error_code overload doesn't throw; if the check fails it returns false and the
        // program's size is counted. So kokoro shows 132 + 28 = 160 MB without the program on
        // disk, and 132 MB with it.
        std::error_code error;
        if (!std::filesystem::exists(speech_program_path(), error))
            mb += speech_program_download_mb;
        fmt::format_to(std::back_inserter(out),
                       "About {} MB download into Tavrolin's own folder. No Python needed.", mb);
        return;
    }
    // Rounds to whole gigabytes: 3.6 is shown as 4, and 0.4 as 0.
    fmt::format_to(std::back_inserter(out), "About {:.0f} GB download into Tavrolin's own folder",
                   model.disk_gb);
}

void voice_music_page(EditorApp& app, GuiCtx& ctx, std::optional<std::string>& install) {
    for (const bool music : {false, true}) {
        ImGui::PushFont(ui_font(TextStyle::panel_title));
        card_text(music ? "Music" : "Voices", text_colour(TextTone::strong));
        ImGui::PopFont();
        // One pass over the catalogue for each rank sorts the cards without copying or reordering
        // the catalogue. A model has exactly one rank, so it is drawn once, in its own group.
        for (int rank = 0; rank < list_ranks; ++rank) {
            for (const AiModel& model : ai_catalogue()) {
                if (model.music != music || list_rank(model) != rank) continue;
                model_card(app, ctx, model, install);
                vertical_gap(gap_after_card);
            }
        }
        vertical_gap(gap_after_list);
    }
    // One log serves all installs: it appears below both groups whichever model is being
    // installed, and goes when the last such task leaves the list.
    if (any_install_running(app)) install_log(app.voice_music_window.log_lines);
}

}  // namespace tav
