#include "export/export_cards.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "base/try.h"
#include "cards/browser_search.h"
#include "cards/card_engine_download.h"
#include "cards/card_renderer.h"
#include "render/card_key.h"

namespace tav {
namespace {

bool is_card(const Element& element) {
    return std::holds_alternative<Web>(element.kind);
}

}  // namespace

std::expected<Project, std::string> prerender_export_cards(const Project& project) {
    if (std::ranges::any_of(project.elements, is_card) && !find_browser()) {
        TAV_TRY(download_card_engine());
    }
    Project prepared = project;
    for (Element& element : prepared.elements) {
        const std::optional<CardJob> job = card_key(element.id, element.kind, element.color);
        if (!job) continue;
        const std::expected<Baked, std::string> baked = render_card(*job);
        if (!baked) return std::unexpected("A card couldn't be drawn: " + baked.error());
        Web& card = std::get<Web>(element.kind);
        card.h = baked->h;
        card.frames = static_cast<float>(baked->frames);
        card.fps = baked->fps;
    }
    return prepared;
}

}  // namespace tav
