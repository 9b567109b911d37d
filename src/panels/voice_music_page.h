#pragma once

#include <optional>
#include <string>

#include "ai/model_catalogue.h"
#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// The install button's hover text of `model`, into `out` (replaced): for a voice of the speech
// program "About {} MB download into Tavrolin's own folder. No Python needed." (132 MB for kokoro,
// 38 for kitten, 28 more while the program itself is not on disk), else "About {} GB download
// into Tavrolin's own folder" with its disk size in whole GB.
void install_hover(const AiModel& model, std::string& out);

// The model page: "Voices" and "Music", one framed card per catalogue model, and the install log
// while an install runs.
void voice_music_page(EditorApp& app, GuiCtx& ctx, std::optional<std::string>& install);

}  // namespace tav
