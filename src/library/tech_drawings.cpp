#include "library/drawing_groups_p.h"

namespace tav {

void add_tech_drawings(std::vector<LibraryItem>& items) {
    (void)items;
}

}  // namespace tav
