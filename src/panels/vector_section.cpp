#include "panels/vector_section.h"

namespace tav {

void vector_section(EditorApp&, GuiCtx&, std::optional<std::filesystem::path>&) {}
void thorvg_progress(GuiCtx&) {}
void vector_samples(std::optional<std::filesystem::path>&) {}

}  // namespace tav
