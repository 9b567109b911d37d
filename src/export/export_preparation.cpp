/*
 * Readies a project for drawing in two separate steps. fetch_engine_and_fonts brings in what the
 * painting relies on and reports no failure. prepare_export_project passes one copy through sync,
 * fit and card rendering, and its only error is the one from the rendering.
 */
#include "export/export_preparation.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "export/export_cards.h"
#include "model/reframe.h"
#include "model/timing.h"
#include "render/fonts/missing_fonts.h"
#include "render/thorvg/thorvg_download.h"
#include "render/thorvg/thorvg_slot.h"
#include "render/thorvg/vector_files.h"

namespace tav {

bool needs_vector_engine(const Project& project) {
    const bool vector_item = std::ranges::any_of(project.elements, [](const Element& element) {
        return std::holds_alternative<Vector>(element.kind);
    });
    // The test of hand_photo comes first, so that its path is read only when a photo is set.
    return vector_item || project.hand_look == HandLook::Asset ||
           (project.hand_photo && needs_thorvg(project.hand_photo->path));
}

void fetch_engine_and_fonts(const Project& project) {
    // The version is asked for only if the project needs the engine; the download's result is
    // dropped on purpose, so the fonts are fetched either way.
    if (needs_vector_engine(project) && !thorvg_version()) (void)download_thorvg();
    const std::vector<std::string> families = text_font_families(project.elements);
    fetch_missing_fonts(families);
}

std::expected<Project, std::string> prepare_export_project(const Project& project,
                                                           ExportProgress& progress,
                                                           std::optional<float> shown_at,
                                                           std::optional<Shape> shape) {
    Project synced = beat_synced_copy(project);
    // Changes the synced copy in place, before the rendering reads the cards from it.
    if (shape) fit_cards_to_shape(synced, *shape);
    return prerender_export_cards(synced, progress, shown_at);
}

}  // namespace tav
