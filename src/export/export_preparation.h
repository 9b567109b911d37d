#pragma once

#include <expected>
#include <optional>
#include <string>

#include "export/export_records.h"
#include "model/project.h"

namespace tav {

// What an export and a still prepare before their frames are drawn, in this order. Both block the
// calling thread while downloads and card renders run.

// Whether the project's frames need the vector engine: a vector item, a gallery hand (HandLook
// Asset), or an own hand picture that is vector art.
bool needs_vector_engine(const Project& project);

// Fetches what is missing for the frames: the vector engine when they need it and none is
// loaded, then the web fonts its texts name. Failures are passed over: such items are then
// painted without the engine, in the proportional font.
void fetch_engine_and_fonts(const Project& project);

// The project the frames are drawn from: the beat sync applied to a copy, its cards fitted to the
// `shape` the frames are drawn in (fit_cards_to_shape; none: the project's own), then rendered
// with `progress` and `shown_at` (prerender_export_cards, whose sentence is the error), so that
// the refit frames them at their measured heights. The sync goes first, as a still's cards are
// chosen by the synced times; it reads nothing of the cards.
std::expected<Project, std::string> prepare_export_project(
    const Project& project, ExportProgress& progress, std::optional<float> shown_at = std::nullopt,
    std::optional<Shape> shape = std::nullopt);

}  // namespace tav
