#include "app/editor_exit.h"

namespace tav {

void on_exit(EditorApp&) {}

}  // namespace tav
