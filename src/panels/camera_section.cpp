#include "panels/camera_section.h"

namespace tav {

void camera_section(Element&, Vec2, float, std::string_view&) {}

}  // namespace tav
