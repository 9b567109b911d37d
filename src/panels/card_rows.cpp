#include "panels/card_rows.h"

#include <iterator>
#include <optional>
#include <string>
#include <variant>

#include <fmt/format.h>
#include <imgui.h>

#include "app/inspector_actions.h"
#include "app/inspector_rules.h"
#include "cards/card_font_css.h"
#include "cards/card_kinds.h"
#include "model/setting_limits.h"
#include "panels/buttons.h"
#include "panels/combo_box.h"
#include "panels/item_rows.h"
#include "panels/panel_lines.h"
#include "panels/spinner.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"
#include "platform/unicode.h"
#include "render/card_frames.h"
#include "render/card_key_cache.h"
#include "render/fonts/builtin_fonts.h"

namespace tav {
namespace {

constexpr float gap_around_fields = 4.0f;
constexpr int lines_box_rows = 4;
constexpr int code_box_rows = 7;
constexpr float layout_width_speed = 4.0f;  // units per point dragged
const ImVec2 card_font_button_least{150.0f, 24.0f};

void field_label(std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::strong));
    ImGui::TextUnformatted(ui_text(text));
    ImGui::PopStyleColor();
}

// The font row's name of `font`: a built-in look by the words of its own name before any " (",
// then the face the card is really drawn in, which for the pen's look is not a pen's font
// ("Handwriting (Comic Neue)"); any other family as it is.
void card_font_name(std::string_view font, std::string& out) {
    const std::string_view family = trim(font).empty() ? clean_family : trim(font);
    const std::string_view face = card_face(family);
    if (face == family) {
        out.assign(family);
        return;
    }
    fmt::format_to(std::back_inserter(out), "{} ({})", family.substr(0, family.find(" (")), face);
}

// A combo box over the option words; while `value` is empty it shows the first one. True when an
// entry other than the one shown was chosen, which is then in `value`.
bool choice_box(std::span<const std::string_view> choices, std::string& value) {
    const std::string_view shown = value.empty() && !choices.empty() ? choices.front() : value;
    bool chosen = false;
    if (begin_combo("##choice", shown, -FLT_MIN)) {
        for (const std::string_view choice : choices) {
            if (ImGui::Selectable(ui_text(choice), choice == shown) && choice != value) {
                value.assign(choice);
                chosen = true;
            }
        }
        ImGui::EndCombo();
    }
    return chosen;
}

// The editor of one field's value by its input kind; true when the user changed `value`.
bool field_input(const CardField& field, std::string& value) {
    switch (field.input.kind) {
        case FieldInput::Kind::Line:
            ImGui::SetNextItemWidth(-FLT_MIN);
            return ui_input_text("##value", value, 0, field.hint);
        case FieldInput::Kind::Lines:
            return ui_input_multiline("##value", value, text_box_size(lines_box_rows), 0,
                                      field.hint);
        case FieldInput::Kind::Code: {
            ImGui::PushFont(ui_font(TextStyle::monospace));
            const bool changed = ui_input_multiline("##value", value, text_box_size(code_box_rows),
                                                    ImGuiInputTextFlags_AllowTabInput);
            ImGui::PopFont();
            return changed;
        }
        case FieldInput::Kind::Choice:
            return choice_box(field.input.choices, value);
    }
    return false;
}

// How a card's render stands, for its state line.
enum class RenderStand { drawing, failed, animated, still };

// The stand of the render of `key`; a failure's message goes into `failure`, a render's progress
// into `rendering`. A state other than ready is read in place (copying a failure would copy its
// text every frame); a ready one, or none yet, through load_card_frames, which finds a finished
// folder on disk and forgets a vanished one.
RenderStand render_stand(const std::string& key, std::string& failure, float& secs,
                         CardRendering& rendering) {
    const auto stand_of = [&](const CardRender& state) {
        if (const auto* failed = std::get_if<CardFailed>(&state)) {
            failure.assign(failed->message);
            return RenderStand::failed;
        }
        const auto* ready = std::get_if<CardReady>(&state);
        if (ready == nullptr) {
            rendering = std::get<CardRendering>(state);
            return RenderStand::drawing;
        }
        secs = ready->baked.secs;
        return ready->baked.frames != 0 ? RenderStand::animated : RenderStand::still;
    };
    const std::optional<RenderStand> unready =
        with_card_frame_cache([&](CardFrameCache& cache) -> std::optional<RenderStand> {
            const auto found = cache.frames.find(key);
            if (found == cache.frames.end() || std::holds_alternative<CardReady>(found->second))
                return std::nullopt;
            return stand_of(found->second);
        });
    if (unready) return *unready;
    const std::optional<CardRender> loaded = load_card_frames(key);
    return loaded ? stand_of(*loaded) : RenderStand::drawing;
}

}  // namespace

void card_rows(EditorApp& app, GuiCtx& ctx, Element& element, bool focus,
               std::string_view& action) {
    auto* web = std::get_if<Web>(&element.kind);
    if (web == nullptr) return;
    Card& card = web->card;
    const CardKind& kind = stored_card_kind(card);
    wrapped_note(kind.about, TextStyle::body, text_colour(TextTone::weak));
    vertical_gap(gap_around_fields);
    bool first = true;
    for (const CardField& field : kind.fields) {
        card_field_editor(field, card, focus && first);
        first = false;
    }

    vertical_gap(gap_around_fields);
    ImGui::Checkbox(ui_text("Animate"), &card.animate);
    hover_text(
        "The card plays its own motion. Turn off for a still card brought in by the entrance "
        "below.");

    const float column = label_column({"Font", "Layout width"});
    row_label("Font", column);
    std::string& font_label = frame_string();
    card_font_name(card.font, font_label);
    font_label.append("###card_font");
    const char* shown = ui_text(font_label);
    if (ImGui::Button(shown, button_size(shown, card_font_button_least)))
        action = inspector_action::fonts;

    row_label("Layout width", column);
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::DragFloat("##layout_width", &web->w, layout_width_speed, card_width_range.least,
                     card_width_range.most, "%.0f px", ImGuiSliderFlags_AlwaysClamp);

    if (card.template_key != "html") {
        if (ImGui::Button(ui_text("Edit as HTML"))) action = inspector_action::as_html;
        hover_text("Turn this card into HTML and CSS you can change freely");
    }
    card_render_state(app, ctx, element);
}

void card_field_editor(const CardField& field, Card& card, bool focus) {
    ImGui::PushID(field.key.data(), field.key.data() + field.key.size());
    field_label(field.label);
    // The frame's strings: a steady frame looks the key up and edits without allocating.
    std::string& key = frame_string();
    std::string& missing = frame_string();
    key.assign(field.key);
    const auto found = card.fields.find(key);
    std::string& value = found != card.fields.end() ? found->second : missing;
    if (focus) ImGui::SetKeyboardFocusHere();
    // An existing value is edited in place; a missing key is added once its value is not empty.
    if (field_input(field, value) && found == card.fields.end() && !missing.empty())
        card.fields.emplace(key, missing);
    ImGui::PopID();
}

void card_render_state(EditorApp& app, GuiCtx& ctx, const Element& element) {
    const auto* web = std::get_if<Web>(&element.kind);
    if (web == nullptr) return;
    std::string& failure = frame_string();
    std::string& line = frame_string();
    float secs = 0.0f;
    CardRendering rendering;
    const std::string& key = cached_card_key(app.textures.card_keys, element, *web);
    switch (render_stand(key, failure, secs, rendering)) {
        case RenderStand::drawing:
            drawing_card_note(&rendering, line);
            small_spinner_row(ctx, line);
            return;
        case RenderStand::failed:
            wrapped_note(failure, TextStyle::body, error_red);
            return;
        case RenderStand::animated:
            line.clear();
            fmt::format_to(std::back_inserter(line), "Ready · animates for {:.1f} s", secs);
            wrapped_note(line, TextStyle::body, success_green);
            return;
        case RenderStand::still:
            wrapped_note("Ready · still card", TextStyle::body, success_green);
            return;
    }
}

}  // namespace tav
