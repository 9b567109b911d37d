#include "app/add_items.h"

#include <algorithm>
#include <cmath>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ai/model_catalogue.h"
#include "ai/model_fit.h"
#include "app/edit_history.h"
#include "app/engine_downloads.h"
#include "app/job_start.h"
#include "app/job_workers.h"
#include "app/status_message.h"
#include "base/vec2_ops.h"
#include "board/stage_images.h"
#include "cards/browser_search.h"
#include "render/decode_picture.h"
#include "render/thorvg/thorvg_slot.h"
#include "render/thorvg/vector_files.h"
#include "render/thorvg/vector_picture.h"

namespace tav {
namespace {

constexpr std::string_view picture_refused_message = "That picture couldn't be opened.";

// The spread's steps and spans, board units.
constexpr float spread_step_x = 37.0f;
constexpr float spread_span_x = 160.0f;
constexpr float spread_step_y = 53.0f;
constexpr float spread_span_y = 120.0f;

// A size the engine reports that an item can be scaled from.
bool usable_side(float side) {
    return std::isfinite(side) && side > 0.0f;
}

}  // namespace

Vec2 spread_point(Vec2 view_centre, std::size_t count) {
    const auto n = static_cast<float>(count);
    const float dx = std::fmod(n * spread_step_x, spread_span_x) - spread_span_x / 2.0f;
    const float dy = std::fmod(n * spread_step_y, spread_span_y) - spread_span_y / 2.0f;
    return {view_centre.x + dx, view_centre.y + dy};
}

void add_element(EditorApp& app, Kind kind, std::optional<Vec2> point) {
    std::vector<Element>& items = app.project.elements;
    // Saved positions stay whole, wherever the view or the drop left the point.
    const Vec2 at = rounded(point.value_or(spread_point(app.view_centre, items.size())));
    Element item = new_element(app.project, std::move(kind), at);
    const std::size_t index =
        app.selection ? std::min(*app.selection + 1, items.size()) : items.size();
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    app.selection = index;
}

void import_picture(EditorApp& app, GuiCtx& ctx, const std::filesystem::path& path,
                    std::optional<Vec2> point) {
    std::string text = path.string();
    if (needs_thorvg(text)) {
        import_vector_picture(app, ctx, path, point);
        return;
    }
    // The header alone gives the size, so a file is never decoded twice nor waited on here.
    const std::expected<PictureSize, std::string> header = read_picture_size(path);
    if (!header || header->width == 0 || header->height == 0) {
        set_status_message(app, ctx, picture_refused_message);
        return;
    }
    const PictureSize size = fitted_picture_size(header->width, header->height);
    forget_stage_images(app.textures, text);
    const auto w = static_cast<float>(size.width);
    const auto h = static_cast<float>(size.height);
    const float scale = picture_long_side / std::max(w, h);
    add_element(app, Image{.path = std::move(text), .w = w * scale, .h = h * scale}, point);
}

void import_vector_picture(EditorApp& app, GuiCtx& ctx, const std::filesystem::path& path,
                           std::optional<Vec2> point) {
    if (!thorvg_loaded()) {
        // Not a failure: the file waits for the engine, which the task drain then hands it to.
        app.pending_vector_import.emplace(path, point);
        start_thorvg_download(app, ctx);
        return;
    }
    std::string text = path.string();
    const std::optional<VectorInfo> info = probe_vector_file(text);
    if (!info || !usable_side(info->width) || !usable_side(info->height)) {
        set_status_message(app, ctx, vector_file_refused_message);
        return;
    }
    const float scale = vector_long_side / std::max(info->width, info->height);
    add_element(app,
                Vector{.path = std::move(text),
                       .w = info->width * scale,
                       .h = info->height * scale,
                       .frames = info->frames,
                       .fps = vector_fps(*info)},
                point);
}

void finish_inserted_items(EditorApp& app, GuiCtx& ctx, std::size_t start) {
    std::vector<Element>& items = app.project.elements;
    const auto inserted =
        items.begin() + static_cast<std::ptrdiff_t>(std::min(start, items.size()));
    std::optional<std::pair<std::string, std::string>> voice;  // looked up once, when needed
    for (auto item = inserted; item != items.end(); ++item) {
        if (!item->narration || !item->narration->model.empty()) continue;
        if (!voice) {
            std::string model = default_voice_model();
            const std::vector<std::string> voices = model_voices(model);
            voice.emplace(std::move(model), voices.empty() ? std::string() : voices.front());
        }
        item->narration->model = voice->first;
        item->narration->voice = voice->second;
    }
    const bool has_card = std::any_of(inserted, items.end(), [](const Element& item) {
        return std::holds_alternative<Web>(item.kind);
    });
    if (has_card && !find_browser() && !task_listed(app, cards_job_key))
        start_card_engine_download(app, ctx);
    app.shape_preview_project.reset();
    commit_changes(app);
}

}  // namespace tav
