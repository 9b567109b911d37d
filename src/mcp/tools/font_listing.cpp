#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/text_hash.h"
#include "mcp/tools/arguments.h"
#include "mcp/tools/project_tools.h"
#include "mcp/tools/schema_property_p.h"
#include "model/enum_words.h"
#include "platform/unicode.h"
#include "render/fonts/system_fonts.h"
#include "render/fonts/web_font_catalog.h"

namespace tav {

using nlohmann::json;

namespace {

constexpr std::size_t default_font_limit = 60;

// The list being filled: fonts in the order taken, each family once, up to a limit.
class FontList {
  public:
    FontList(std::string query, std::size_t limit) : query_(std::move(query)), limit_(limit) {}

    bool full() const { return fonts_.size() >= limit_; }

    // Takes the font when the list has room, it matches the query and its family (letter case
    // included) is not listed yet.
    void offer(std::string_view family, std::string_view style, std::string_view source) {
        if (full() || !matches(family, style)) return;
        if (!families_.emplace(family).second) return;
        fonts_.push_back({{"family", std::string(family)},
                          {"source", std::string(source)},
                          {"style", std::string(style)}});
    }

    json take() { return json{{"fonts", std::move(fonts_)}}; }

  private:
    bool matches(std::string_view family, std::string_view style) const {
        if (query_.empty()) return true;
        return to_lower(family).find(query_) != std::string::npos ||
               to_lower(style).find(query_) != std::string::npos;
    }

    std::string query_;  // lower case
    std::size_t limit_;
    json fonts_ = json::array();
    std::unordered_set<std::string, TextHash, std::equal_to<>> families_;
};

}  // namespace

// The sources are asked in order and only while the list has room, so a list the recommended
// fonts fill never waits for the web catalogue or walks the font folders. A list that wanted the
// catalogue and got none says it is partial.
ToolResult list_fonts_tool(McpSession&, const json& args) {
    FontList list(to_lower(arg_string(args, "query").value_or("")),
                  arg_index(args, "limit").value_or(default_font_limit));
    for (const RecommendedFont& font : RECOMMENDED_FONTS) {
        list.offer(font.family, font.style, "recommended");
    }
    bool catalogue_missing = false;
    if (!list.full()) {
        const std::vector<WebFont> catalogue = web_font_catalog();
        catalogue_missing = catalogue.empty();
        for (const WebFont& font : catalogue) {
            list.offer(font.family, font.category, "google");
        }
    }
    if (!list.full()) {
        for (const SystemFont& font : scan_system_fonts()) {
            list.offer(font.family, "", "this computer");
        }
    }
    json listing = list.take();
    if (catalogue_missing) {
        listing["partial"] = true;
        listing["note"] =
            "Couldn't reach the Google Fonts catalogue, so only the recommended fonts and the "
            "fonts on this computer are listed. Any Google font name still works in add_text once "
            "Google Fonts can be reached.";
    }
    return listing;
}

json list_fonts_properties() {
    return {{"query", schema_property("string")},
            {"limit", integer_property(font_list_limit_range)}};
}

}  // namespace tav
