#include "panels/voice_over_section.h"

namespace tav {

void voice_over_section(Element&, std::string_view&) {}

}  // namespace tav
