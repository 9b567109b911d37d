#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "model/project.h"

namespace tav {

// Whether two items show the same content (texts compared word by word, case counting).
bool same_text(const Element& a, const Element& b);

// How many distinct words of at least four characters the texts of two Text items share,
// ignoring case.
std::size_t shared_word_count(const Element& a, const Element& b);

// For every Glide entrance after the first item, the earlier staying item it grows out of: the
// latest one showing the same content, else the text sharing the most words, else the latest of
// the same kind; each earlier item serves at most one Glide.
std::vector<std::optional<std::size_t>> glide_sources(const std::vector<Element>& elements);

}  // namespace tav
