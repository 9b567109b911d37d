#pragma once

#include <string>
#include <string_view>

namespace tav {

// A search as last typed and lower-cased, kept by the list that filters on it so that a steady
// frame neither maps the case again nor allocates.
struct SearchCache {
    std::string typed;
    std::string lower;
};

// `search` lower-cased (full Unicode, no trimming), mapped again only when it differs from the
// search `cache` saw last. The view is good until the next call with `cache`.
std::string_view lower_search(SearchCache& cache, std::string_view search);

}  // namespace tav
