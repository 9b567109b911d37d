#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

inline constexpr std::string_view vector_section_title = "SVG & Lottie";

// The add panel's "SVG & Lottie" section: its header and, while open, the engine's line, the
// sample buttons (a click puts the sample file into `chosen`) and the closing hint.
void vector_section(EditorApp& app, GuiCtx& ctx, std::optional<std::filesystem::path>& chosen);

// The spinner row while ThorVG downloads.
void thorvg_progress(GuiCtx& ctx);

// Writes the missing sample files, then their buttons, wrapping as needed.
void vector_samples(std::optional<std::filesystem::path>& chosen);

}  // namespace tav
