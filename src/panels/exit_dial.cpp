#include "panels/exit_dial.h"

namespace tav {

bool exit_dial(float&) {
    return false;
}

void paint_exit_dial(gfx::Painter&, const gfx::Rect&, float) {}

}  // namespace tav
