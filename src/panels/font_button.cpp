#include "panels/font_button.h"

namespace tav {

bool font_button(GuiCtx&, const char*, std::string_view, ImVec2) {
    return false;
}

}  // namespace tav
