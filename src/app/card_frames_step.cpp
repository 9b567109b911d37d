#include "app/card_frames_step.h"

#include <optional>
#include <variant>

#include "app/editor_app.h"
#include "render/card_fit.h"
#include "render/card_frames.h"

namespace tav {
namespace {

// The facts of the key's finished render; none while it renders or after it failed. The cache's
// own state is read in place (copying a failure would copy its text every frame); a key it
// doesn't hold yet is looked for on disk.
std::optional<Baked> ready_render(const std::string& key) {
    std::optional<std::optional<Baked>> known =
        with_card_frame_cache([&](CardFrameCache& frames) -> std::optional<std::optional<Baked>> {
            const auto found = frames.frames.find(key);
            if (found == frames.frames.end()) return std::nullopt;
            const auto* ready = std::get_if<CardReady>(&found->second);
            return ready ? std::optional(ready->baked) : std::optional<Baked>();
        });
    if (known) return *known;
    const std::optional<CardRender> loaded = load_card_frames(key);
    const auto* ready = loaded ? std::get_if<CardReady>(&*loaded) : nullptr;
    return ready ? std::optional(ready->baked) : std::nullopt;
}

// Every item of `project` showing `card` at its width in `ink` takes the render too.
void fit_same_cards(Project& project, const Web& card, Rgb ink, const Baked& baked) {
    for (Element& item : project.elements) {
        auto* web = std::get_if<Web>(&item.kind);
        if (web == nullptr || web->card != card.card || web->w != card.w || item.color != ink ||
            !card_render_differs(*web, baked))
            continue;
        fit_card_to_render(item, *web, baked);
    }
}

// A measured render is no edit of the user's: it goes into the project the history starts from
// and into every step of it, so that it is neither a pending edit nor undone.
void fit_in_history(EditorApp& app, const Web& card, Rgb ink, const Baked& baked) {
    fit_same_cards(app.committed, card, ink, baked);
    for (Project& step : app.undo_stack)
        fit_same_cards(step, card, ink, baked);
    for (Project& step : app.redo_stack)
        fit_same_cards(step, card, ink, baked);
}

}  // namespace

void card_frames_step(EditorApp& app) {
    begin_card_key_pass(app.textures.card_keys);
    for (Element& item : app.project.elements) {
        auto* web = std::get_if<Web>(&item.kind);
        if (web == nullptr) continue;
        const std::optional<Baked> baked =
            ready_render(cached_card_key(app.textures.card_keys, item, *web));
        if (!baked || !card_render_differs(*web, *baked)) continue;
        fit_in_history(app, *web, item.color, *baked);
        fit_card_to_render(item, *web, *baked);
    }
    end_card_key_pass(app.textures.card_keys);
}

}  // namespace tav
