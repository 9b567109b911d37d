/*
 * Gives the list of web-font families, from the cached file when that can be read and otherwise
 * from the service through curl. Text from either source takes the same path: the family array is
 * cut out of the JSON, then each element becomes a font or is dropped. A failed download or a text
 * without the array ends in an empty list.
 */
#include "render/fonts/web_font_catalog.h"

#include <fcntl.h>

#include <filesystem>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/curl.h"
#include "platform/descriptors.h"
#include "platform/file_io.h"
#include "platform/json_nesting.h"
#include "platform/unicode.h"
#include "render/fonts/font_files_p.h"
#include "render/fonts/web_font_service_p.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

using nlohmann::json;

// The service's answers nest a few levels; anything deeper is not a catalogue.
constexpr int deepest_nesting = 64;

std::optional<std::string> read_text(const fs::path& path) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    std::string bytes;
    if (!read_all(fd.get(), bytes)) return std::nullopt;
    return to_valid_utf8(bytes);
}

// The "familyMetadataList" array of a catalogue answer, behind any number of ")]}'" prefixes.
std::optional<json> family_list(std::string_view text) {
    constexpr std::string_view prefix = ")]}'";
    while (text.starts_with(prefix))
        text.remove_prefix(prefix.size());
    text = trim(text);
    // The nesting is checked on the plain text, before the parser builds any values from it.
    if (!json_nesting_within(text, deepest_nesting)) return std::nullopt;
    // With exceptions turned off, malformed text gives a discarded value; that is not an object,
    // so the next test turns it away.
    json parsed = json::parse(text, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    const auto list = parsed.find("familyMetadataList");
    if (list == parsed.end() || !list->is_array()) return std::nullopt;
    return std::move(*list);
}

// Null stands for a missing category. "SANS-SERIF" is lower-cased and comes out as "Sans serif",
// while an unlisted "Icons" comes out as "icons".
std::string category_name(const json* category) {
    if (category == nullptr || !category->is_string()) return "Other";
    std::string text = category->get<std::string>();
    if (text.empty()) return "Other";
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (text == "serif") return "Serif";
    if (text == "display") return "Display";
    if (text == "monospace") return "Monospace";
    if (text == "sans-serif" || text == "sans serif") return "Sans serif";
    if (text == "handwriting") return "Handwriting";
    return text;
}

}  // namespace

std::optional<WebFont> font_catalog_entry(const json& element) {
    if (!element.is_object()) return std::nullopt;
    const auto family = element.find("family");
    if (family == element.end() || !family->is_string()) return std::nullopt;
    const auto category = element.find("category");
    return WebFont{family->get<std::string>(),
                   category_name(category == element.end() ? nullptr : &*category)};
}

std::vector<WebFont> catalog_families(std::span<const json> elements) {
    std::vector<WebFont> fonts;
    for (const json& element : elements) {
        // An element without a usable family is left out without ending the loop, so one odd
        // element does not cost the rest of the list.
        if (std::optional<WebFont> font = font_catalog_entry(element)) {
            fonts.push_back(std::move(*font));
        }
    }
    return fonts;
}

std::vector<WebFont> web_font_catalog() {
    const fs::path cache = fonts_folder() / "google-catalog.json";
    std::optional<json> list;
    if (const std::optional<std::string> cached = read_text(cache)) {
        list = family_list(*cached);
    } else {
        const WebFontService service = web_font_service();
        const std::string url = service.catalog_base + "/metadata/fonts";
        const auto run =
            run_curl(service.catalog_base, url, service.catalog_time, service.catalog_bytes, {});
        // Dropped output means the answer is not whole, so it is refused even when curl reports
        // success.
        if (!run || run->exit_code != 0 || run->output_dropped > 0) return {};
        // The cleaned text is both parsed and cached, prefixes included; they are stripped again
        // whenever the cache is read.
        const std::string answer = to_valid_utf8(run->output);
        list = family_list(answer);
        // Only a catalogue is kept: a broken answer would otherwise stand in for it for good.
        if (list) (void)write_file_atomic(cache, answer);
    }
    if (!list) return {};
    // Borrows the array inside `list` without copying it. The type asked for must match, or
    // `get_ref` throws; `family_list` has already made sure that it is an array.
    return catalog_families(list->get_ref<const json::array_t&>());
}

}  // namespace tav
