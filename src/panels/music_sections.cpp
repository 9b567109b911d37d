#include "panels/music_sections.h"

namespace tav {

void music_section(EditorApp&, GuiCtx&) {}
void presentation_section(Project&) {}
void ending_section(Project&) {}
void music_file_row(EditorApp&, GuiCtx&) {}
void music_maker_row(std::string&, std::string&) {}
void end_hold_row(float&) {}

}  // namespace tav
