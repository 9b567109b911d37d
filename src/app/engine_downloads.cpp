#include "app/engine_downloads.h"

namespace tav {

void start_thorvg_download(EditorApp&, const GuiCtx&) {}
void start_card_engine_download(EditorApp&, const GuiCtx&) {}
void vector_engine_check(EditorApp&, const GuiCtx&) {}

}  // namespace tav
