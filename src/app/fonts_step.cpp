#include "app/fonts_step.h"

#include <string_view>
#include <type_traits>
#include <variant>

#include "app/editor_app.h"
#include "platform/unicode.h"
#include "render/fonts/font_manager.h"

namespace tav {
namespace {

constexpr std::size_t font_sample_chars = 28;

// The font field the target's family lives in: a text's or a card's; none for any other item.
// `P` is Project or const Project.
template <typename P>
auto* target_font(P& project, std::optional<std::size_t> target) {
    using Field = std::conditional_t<std::is_const_v<P>, const std::string, std::string>;
    Field* none = nullptr;
    if (!target || *target >= project.elements.size()) return none;
    auto& kind = project.elements[*target].kind;
    if (auto* text = std::get_if<Text>(&kind)) return &text->font;
    if (auto* web = std::get_if<Web>(&kind)) return &web->card.font;
    return none;
}

// font_sample as a view into the item's words or the default.
std::string_view sample_view(const Project& project, std::optional<std::size_t> target) {
    if (!target || *target >= project.elements.size()) return default_font_sample;
    const auto* text = std::get_if<Text>(&project.elements[*target].kind);
    if (text == nullptr) return default_font_sample;
    std::string_view line = text->text;
    line = line.substr(0, line.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = cut_chars(line, font_sample_chars);
    return trim(line).empty() ? std::string_view(default_font_sample) : line;
}

}  // namespace

void font_target(const EditorApp& app, FontsFrame& frame) {
    const std::string* font = target_font(app.project, app.selection);
    if (font == nullptr) {
        frame.target.reset();
        frame.current_font.reset();
        return;
    }
    frame.target = app.selection;
    frame.current_font = *font;  // into the text already there, when there is one
}

std::string font_sample(const Project& project, std::optional<std::size_t> target) {
    return std::string(sample_view(project, target));
}

void fonts_window_step(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw) {
    if (!app.fonts_window.open) return;
    FontsFrame& frame = app.fonts_window.frame;
    font_target(app, frame);
    frame.sample.assign(sample_view(app.project, frame.target));
    frame.chosen.reset();
    bool open = true;
    if (draw) draw(app, ctx, open);
    if (frame.chosen) {
        ensure_font_family(app.fonts, *frame.chosen);
        // The end-of-frame commit records the change as one undo step.
        if (std::string* font = target_font(app.project, frame.target)) *font = *frame.chosen;
    }
    app.fonts_window.open = open;
}

}  // namespace tav
