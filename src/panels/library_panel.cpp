#include "panels/library_panel.h"

namespace tav {

void drawing_library_part(EditorApp&, GuiCtx&, std::optional<std::string>&) {}
void category_chips(std::string&) {}
void drawing_list(GuiCtx&, std::span<const LibraryItem* const>, Rgb, Rgb,
                  std::optional<std::string>&) {}
void drawing_tiles(GuiCtx&, std::span<const LibraryItem* const>, Rgb, Rgb,
                   std::optional<std::string>&) {}

}  // namespace tav
