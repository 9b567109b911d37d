#include "panels/snippet_chooser.h"

namespace tav {

void snippet_chooser(std::optional<std::string>&) {}

}  // namespace tav
