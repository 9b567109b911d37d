#include "panels/animation_section.h"

namespace tav {

void animation_section(Element&, GuiCtx&) {}

}  // namespace tav
