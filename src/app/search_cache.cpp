/*
 * Compares the new search with the stored one and calls to_lower only on a difference.
 */
#include "app/search_cache.h"

#include "platform/unicode.h"

namespace tav {

std::string_view lower_search(SearchCache& cache, std::string_view search) {
    if (search != cache.typed) {
        cache.typed.assign(search);
        cache.lower = to_lower(search);
    }
    return cache.lower;
}

}  // namespace tav
