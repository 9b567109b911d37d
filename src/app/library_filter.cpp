#include "app/library_filter.h"

namespace tav {

bool library_item_listed(const LibraryItem&, std::string_view, std::string_view) {
    return true;
}

Rgb library_ink(Rgb) {
    return {34, 34, 40};
}

}  // namespace tav
