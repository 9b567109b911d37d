#include "app/drop_step.h"

namespace tav {

std::optional<Vec2> drop_point(std::optional<Vec2>, const std::optional<BoardViewport>&) {
    return std::nullopt;
}

std::optional<std::string> dropped_extension(const std::string&) {
    return std::nullopt;
}

void drop_step(EditorApp&, GuiCtx&, const std::optional<BoardViewport>&) {}

}  // namespace tav
