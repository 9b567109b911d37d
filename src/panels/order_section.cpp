#include "panels/order_section.h"

namespace tav {

void order_section(std::size_t, std::size_t, std::string_view&) {}

}  // namespace tav
