#include "cli/card_list.h"

#include <fmt/core.h>

#include "cards/card_kinds.h"

namespace tav {

std::string card_list_text() {
    std::string text;
    for (const CardKind& kind : CARD_KINDS) {
        text += fmt::format("{}  ({})\n  {}\n", kind.key, kind.title, kind.about);
        for (const CardField& field : kind.fields) {
            text += fmt::format("    {:<12} {}", field.key, field.label);
            if (!field.hint.empty()) text += fmt::format(": {}", field.hint);
            text += '\n';
        }
        text += '\n';
    }
    text +=
        "Example: tavrolin card chart talk.tavrodoc title=\"Sales\" data=$'Q1, 120\\nQ2, "
        "180'\n";
    return text;
}

}  // namespace tav
