#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "cards/card_kinds.h"
#include "direction/layout_tree.h"
#include "direction/moment_values.h"

namespace tav {

// One ready-made moment: what people and agents see of it and the functions that make it.
struct Snippet {
    std::string_view key;
    std::string_view title;
    std::string_view description;
    std::string_view role;              // "hook", "proof", "explain" or "close"
    std::span<const CardField> fields;  // Line and Lines inputs; each default is the example
    LayoutNode (*build)(SnippetContext&, const FieldValues&);
};

// The 19 moments in the order of every listing and message.
extern const std::array<Snippet, 19> SNIPPETS;

// The snippet whose key is exactly `key`: no case folding, trimming or aliases.
const Snippet* find_snippet(std::string_view key);

}  // namespace tav
