/*
 * Answers the card tools: listing, adding, updating and previewing cards, and installing the
 * engine. Adding and updating both fill a Card from the arguments, put it among the project's
 * elements and hand its index to prepare_card_item, which renders it and fits the item. They part
 * on a failed render: an added card stays and the reply tells the problem, while an update fails
 * as a whole. Handlers edit the session's project in place and rely on call_tool to restore it
 * after an error. The schema functions at the end describe the same arguments the handlers read.
 */
#include "mcp/tools/card_tools.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "cards/browser_search.h"
#include "cards/card_engine_download.h"
#include "cards/card_kinds.h"
#include "cards/card_preview.h"
#include "mcp/tools/agent_listings.h"
#include "mcp/tools/append_item.h"
#include "mcp/tools/arguments.h"
#include "mcp/tools/card_item.h"
#include "mcp/tools/fields.h"
#include "mcp/tools/item_args.h"
#include "mcp/tools/json_values.h"
#include "mcp/tools/progress_ticker.h"
#include "mcp/tools/project_summary.h"
#include "mcp/tools/schema_property_p.h"
#include "mcp/tools/word_lists.h"
#include "model/timing.h"
#include "render/card_key.h"

namespace tav {

using nlohmann::json;

namespace {

constexpr std::string_view card_preview_tip =
    "Look at it with preview_card (just the card) or render_frame (the whole frame).";

// How to write one's own HTML card, one sentence a line.
constexpr std::array<std::string_view, 11> custom_html_guide{
    R"guide(add_html takes `html` (body content, or a whole document) and `css`.)guide",
    R"guide(The card is `width` CSS pixels wide (1 px = 1 board unit; the first frame is 1920 wide) and as tall as its content.)guide",
    R"guide(The background is transparent so the board shows through.)guide",
    R"guide(Variables: var(--ink) (the item's ink colour), var(--muted), var(--line), var(--panel), var(--c1) to var(--c6) (a palette that suits the board), var(--font).)guide",
    R"guide(Motion: write CSS animations or transitions; they play on the video's clock, frame-exact.)guide",
    R"guide(Ready-made: class="a" animates in, style="--anim:rise|fade|pop|growx|growy|wipe|left|draw;--d:.4s;--dur:.7s" picks the move, delay and length (keyframes only set the starting state, so a still render shows the finished card).)guide",
    R"guide(Counters: <span data-count="1200" data-at=".5" data-dur="1.2" data-pre="$" data-suf="+" data-sep="1">$1,200+</span>.)guide",
    R"guide(Script-driven motion: brenso.onSeek(t => ...) is called with the time in seconds for every frame; set brenso.duration = seconds if nothing else tells the length.)guide",
    R"guide(Don't use Date.now(), setTimeout or requestAnimationFrame loops for motion.)guide",
    R"guide(There is no network: put pictures and fonts inline as data: URLs.)guide",
    R"guide(Animations are capped at 30 s.)guide",
};

// "animate" when it is a JSON boolean.
std::optional<bool> card_animate_arg(const json& args) {
    // No value means "not given", which the callers treat differently: a new card then animates,
    // while an updated one keeps its stored setting.
    if (!args.is_object()) return std::nullopt;
    const auto found = args.find("animate");
    if (found == args.end() || !found->is_boolean()) return std::nullopt;
    return found->get<bool>();
}

// add_card and add_html once the kind word is known.
ToolResult add_card_of_kind(McpSession& session, std::string_view word, const json& args) {
    // Aliases are resolved here, and the card stores the table's key instead of the caller's word,
    // so later lookups don't depend on how the kind was spelt.
    const CardKind* kind = card_kind(word);
    if (kind == nullptr) {
        return std::unexpected(
            fmt::format("No card called '{}'. Options: {}", word,
                        fmt::join(CARD_KINDS | std::views::transform(&CardKind::key), ", ")));
    }
    // The font is taken from the elements already on the board, before the new card joins them.
    Card card{.template_key = std::string(kind->key),
              .fields = {},
              .animate = card_animate_arg(args).value_or(true),
              .font = most_common_value(session.project.elements)};
    card_fields(card, kind->fields, args);
    // Checked before append_item, so a card without content is refused while the project is still
    // untouched. The message names the fields this kind takes.
    if (card.fields.empty()) {
        return std::unexpected(
            fmt::format("Give the card's content: {}. Call list_cards for examples.",
                        fmt::join(card_field_keys(kind->fields), ", ")));
    }
    const float width = arg_number(args, "width").value_or(kind->width);
    // The item has to be in the project before it can be rendered, because prepare_card_item works
    // on the element list and an index. The index and the notes are then read out of append_item's
    // reply.
    ToolResult added = append_item(session, new_card_web(std::move(card), width), args);
    if (!added) return added;

    const std::size_t index = arg_index(*added, "added_index").value_or(0);
    // A card that cannot be rendered now stays added at its first size; update_card tries again.
    std::expected<json, std::string> prepared =
        prepare_card_item(session.project.elements, index, args, session.watch);
    // The notes are looked up, not assumed: when append_item's reply has none, "notes" is null, so
    // the key is always in this reply.
    const auto notes = added->find("notes");
    json reply{
        {"added_index", index},
        {"notes", notes == added->end() ? json(nullptr) : *notes},
        {"tip", std::string(card_preview_tip)},
        {"total_secs", json_number(compute_total_secs(session.project))},
    };
    // The problem goes into a successful reply on purpose. Returned as an error, it would make
    // call_tool undo the append, and there would be no card left for update_card to try again.
    if (prepared) {
        reply["card"] = std::move(*prepared);
    } else {
        reply["card_problem"] = std::move(prepared.error());
    }
    return reply;
}

// The card item at `index`, or the sentence saying why there is none.
std::expected<Web*, std::string> card_item_at(std::vector<Element>& items, std::size_t index) {
    if (index >= items.size()) return std::unexpected(fmt::format("No item at index {}.", index));
    // The pointer goes into the element list itself, so edits through it change the project. It
    // holds until the list grows or shrinks or the item's kind is replaced.
    Web* web = std::get_if<Web>(&items[index].kind);
    if (web == nullptr) return std::unexpected(fmt::format("Item {} isn't a card.", index));
    return web;
}

}  // namespace

ToolResult list_cards_tool(McpSession&, const json&) {
    const std::optional<std::string> engine = card_engine_name();
    // The guide's entries are joined with spaces into one paragraph, so each has to read as a full
    // sentence by itself.
    return json{
        {"cards", card_kind_listing()},
        {"custom_html", fmt::format("{}", fmt::join(custom_html_guide, " "))},
        {"engine", json_optional_text(engine)},
    };
}

ToolResult add_card_tool(McpSession& session, const json& args) {
    return add_card_of_kind(session, required_text(args, "template"), args);
}

ToolResult add_html_tool(McpSession& session, const json& args) {
    return add_card_of_kind(session, "html", args);
}

// Edits the stored card step by step and renders it last. A failure halfway, such as a bad item
// property after the template has changed, leaves edits behind that call_tool takes back, so this
// must not be called without that rollback.
ToolResult update_card_tool(McpSession& session, const json& args) {
    const std::size_t index = required_index(args, "index");
    std::vector<Element>& items = session.project.elements;
    const std::string main_font = most_common_value(items);
    const std::expected<Web*, std::string> found = card_item_at(items, index);
    if (!found) return std::unexpected(found.error());
    Card& card = (*found)->card;

    // The kind has to change before the fields are read, since the lookup below goes by the card's
    // stored key. With a new "template" and new "fields" in one call, the fields are matched
    // against the new kind's list. An unknown word fails before anything has changed.
    if (const std::optional<std::string> word = arg_string(args, "template")) {
        const CardKind* kind = card_kind(*word);
        if (kind == nullptr) return std::unexpected(fmt::format("No card called '{}'.", *word));
        card.template_key = std::string(kind->key);
    }
    card_fields(card, stored_card_kind(card).fields, args);
    // Without "animate" the stored choice stays; there is no default of true here as there is for
    // a new card.
    if (const std::optional<bool> animate = card_animate_arg(args)) card.animate = *animate;
    // Fills in the board's main font only for a card that still has none after the fields are
    // merged, so a font already chosen is kept.
    if (card.font.empty()) card.font = main_font;
    // The height is the render's to set.
    if (const std::optional<float> width = arg_number(args, "width")) (*found)->w = *width;

    // The item's properties go in before the render because card_key builds the job from the
    // item's id, kind and colour. Applied afterwards, a change to one of these would not be in the
    // picture.
    auto notes = apply_item_args(items, index, args);
    if (!notes) return std::unexpected(std::move(notes.error()));
    std::expected<json, std::string> prepared =
        prepare_card_item(items, index, args, session.watch);
    // Unlike add_card, a failed render fails the call: the card was there before, and going back
    // to its old state is better than keeping changes that were never measured.
    if (!prepared) return std::unexpected(std::move(prepared.error()));
    return json{
        {"card", std::move(*prepared)},
        {"notes", json_string_array(*notes)},
        {"total_secs", json_number(compute_total_secs(session.project))},
        {"updated", index},
    };
}

// Works from a const view of the elements and never fits the item to the render, so a preview
// leaves size and timing as they were. The index and the kind are checked before the engine is
// asked for, so a wrong index never costs a download.
ToolResult preview_card_tool(McpSession& session, const json& args) {
    const std::size_t index = required_index(args, "index");
    const std::string out = required_text(args, "out");
    const std::vector<Element>& items = session.project.elements;
    if (index >= items.size()) {
        return std::unexpected(fmt::format("No item at index {}.", index));
    }
    const Element& item = items[index];
    const std::optional<CardJob> job = card_key(item.id, item.kind, item.color);
    if (!job) return std::unexpected(fmt::format("Item {} isn't a card.", index));

    if (auto engine = ensure_card_engine(session.watch); !engine) {
        return std::unexpected(std::move(engine.error()));
    }
    // The agent's path is only ever a file to write: save_card_preview copies onto it itself.
    auto saved = save_card_preview(job->key, *job, arg_number(args, "time"), out);
    if (!saved) return std::unexpected(std::move(saved.error()));
    return json{{"picture", out}};
}

// Goes straight to download_card_engine without looking for a browser first. ensure_card_engine
// would return at once where one is found, and the program's own engine would then not be fetched.
ToolResult install_card_engine_tool(McpSession& session, const json&) {
    // Has to outlive the download below, so it is a named local and not a temporary.
    const ProgressTicker ticking(session.watch, "Downloading the card engine");
    std::expected<std::string, std::string> engine = download_card_engine();
    if (!engine) return std::unexpected(std::move(engine.error()));
    return json{{"engine", std::move(*engine)}};
}

// The template is described, not an enum: the handler also takes the kinds' aliases in any
// letter case.
json add_card_properties() {
    // The kinds' keys are joined into the description from CARD_KINDS, so the text follows the
    // table. As this is text and not an enum, an unknown word gets as far as add_card_of_kind,
    // which answers with the options.
    return {
        {"template",
         schema_property(
             "string",
             fmt::format("{} (see list_cards).",
                         fmt::join(CARD_KINDS | std::views::transform(&CardKind::key), ", ")))},
        {"fields", schema_property("object",
                                   "Card content by field key (see list_cards). Strings, or arrays "
                                   "for lists and table rows.")},
        {"animate", schema_property("boolean",
                                    "true (default): the card animates itself. false: a still "
                                    "card brought in by the item's reveal.")},
        {"width", number_property(card_width_range,
                                  "Layout width in board units (the frame is 1920 wide). Defaults "
                                  "suit each template.")},
        {"font",
         schema_property("string", "Font family; defaults to the project's main text font.")},
    };
}

// Neither is required alone: a style sheet can draw a card by itself.
json add_html_properties() {
    // The width carries card_width_range. The handlers read the width without a range check of
    // their own, so the bound is stated here.
    return {
        {"html", schema_property("string", "Body content, or a whole document.")},
        {"css", schema_property("string", "A style sheet for the card.")},
        {"animate", schema_property("boolean")},
        {"width", number_property(card_width_range)},
        {"font", schema_property("string")},
    };
}

// The template is a plain string here: the handler also takes the kinds' aliases.
json update_card_properties() {
    // Apart from "index", an argument left out leaves that part of the card alone, so none of
    // these can promise a default.
    return {
        {"index", index_property()},
        {"template", schema_property("string")},
        {"fields", schema_property("object")},
        {"animate", schema_property("boolean")},
        {"width", number_property(card_width_range)},
        {"font", schema_property("string")},
        {"html", schema_property("string")},
        {"css", schema_property("string")},
    };
}

json preview_card_properties() {
    // Leaving "time" out differs from 0: 0 asks for the animation's first moment, no value for the
    // finished look.
    return {
        {"index", index_property()},
        {"out", schema_property("string")},
        {"time", number_property(card_time_range,
                                 "Seconds into the card's own animation; without it, the "
                                 "finished look.")},
    };
}

}  // namespace tav
