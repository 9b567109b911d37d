/*
 * Lays out the card engine's fonts and fontconfig file on disk, and tells which family a CSS font
 * list ends up in. One table of generic names feeds both the aliases in the configuration and the
 * lookup in card_engine_family, so a new binding reaches both. prepare_browser_fonts ties the rest
 * together: it makes the folder, puts each listed font there, then the configuration, and stops at
 * the first failure.
 */
#include "cards/browser_fonts.h"

#include <fmt/format.h>

#include "base/try.h"
#include "cards/browser_runs_p.h"
#include "cards/embedded_text.h"
#include "cards/escape_html.h"
#include "embedded/comic_neue_bold_font.h"
#include "embedded/comic_neue_font.h"
#include "embedded/hack_bold_font.h"
#include "embedded/hack_bold_italic_font.h"
#include "embedded/hack_italic_font.h"
#include "embedded/inter_bold_font.h"
#include "embedded/inter_extra_bold_font.h"
#include "embedded/inter_italic_font.h"
#include "embedded/inter_medium_font.h"
#include "embedded/inter_semi_bold_font.h"
#include "embedded/stix_bold_font.h"
#include "embedded/stix_bold_italic_font.h"
#include "embedded/stix_font.h"
#include "embedded/stix_italic_font.h"
#include "embedded/stix_math_font.h"
#include "platform/atomic_file.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/unicode.h"
#include "render/fonts/builtin_fonts.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// The regular faces of Inter and Hack and the symbol font are the program's built-in fonts.
std::span<const unsigned char> builtin_font(const char* name) {
    // The name must be one the built-in definitions hold, since the lookup's result is used
    // directly.
    return builtin_font_definitions().fonts.find(name)->second->bytes;
}

// An <alias> binding `generic` to `family` the way the system's own configuration does.
std::string alias(std::string_view generic, std::string_view family) {
    // The "same" binding gives the preferred family the strength of the name it stands for;
    // fontconfig's default, a weak one, would let the language asked for outrank it. The names go
    // in unescaped, so they must hold no XML markup.
    return fmt::format(
        "  <alias binding=\"same\"><family>{}</family><prefer><family>{}</family></prefer>"
        "</alias>\n",
        generic, family);
}

std::expected<void, std::string> put_file(const fs::path& path, std::string_view bytes) {
    // Compares first because a rewrite would touch the font folder and make fontconfig scan it
    // again.
    if (read_file_content(path) == bytes) return {};
    return write_file_atomic(path, bytes);
}

}  // namespace

std::string_view card_engine_family(std::string_view stack) {
    constexpr std::string_view engine_families[] = {card_sans_family, card_serif_family,
                                                    card_mono_family, card_cursive_family,
                                                    card_math_family, card_symbol_family};
    // Takes one entry a pass; with no comma left, the entry is the whole rest and the emptied
    // stack ends the loop. For "Foo, 'STIX', serif" the first pass matches nothing and the second
    // returns STIX. The result views a constant, not the caller's text, so it may outlive the
    // argument.
    while (!stack.empty()) {
        const std::size_t comma = stack.find(',');
        std::string_view entry = trim(stack.substr(0, comma));
        stack = comma == std::string_view::npos ? std::string_view() : stack.substr(comma + 1);
        // The length check keeps a lone quote character from passing as a pair, where size() - 2
        // would wrap around.
        if (entry.size() >= 2 && (entry.front() == '\'' || entry.front() == '"') &&
            entry.back() == entry.front())
            entry = entry.substr(1, entry.size() - 2);
        for (const std::string_view family : engine_families)
            if (entry == family) return family;
        // The quotes are gone by now, so a quoted generic name is bound like a bare one.
        for (const GenericFamily& bound : card_generic_families)
            if (entry == bound.generic) return bound.family;
    }
    return card_sans_family;
}

const std::vector<CardFontFile>& card_font_files() {
    // Built on the first call and kept to the program's end, so the reference stays valid. The
    // names become file names in the font folder and must differ from each other.
    static const std::vector<CardFontFile> files = {
        {"Inter-Regular.otf", builtin_font(clean_font_name)},
        {"Inter-Italic.otf", embedded::inter_italic_font()},
        {"Inter-Medium.otf", embedded::inter_medium_font()},
        {"Inter-SemiBold.otf", embedded::inter_semi_bold_font()},
        {"Inter-Bold.otf", embedded::inter_bold_font()},
        {"Inter-ExtraBold.otf", embedded::inter_extra_bold_font()},
        {"Hack-Regular.ttf", builtin_font(typewriter_font_name)},
        {"Hack-Italic.ttf", embedded::hack_italic_font()},
        {"Hack-Bold.ttf", embedded::hack_bold_font()},
        {"Hack-BoldItalic.ttf", embedded::hack_bold_italic_font()},
        {"STIX-Regular.otf", embedded::stix_font()},
        {"STIX-Italic.otf", embedded::stix_italic_font()},
        {"STIX-Bold.otf", embedded::stix_bold_font()},
        {"STIX-BoldItalic.otf", embedded::stix_bold_italic_font()},
        {"STIXMath-Regular.otf", embedded::stix_math_font()},
        {"ComicNeue-Regular.otf", embedded::comic_neue_font()},
        {"ComicNeue-Bold.otf", embedded::comic_neue_bold_font()},
        {"Symbola.ttf", builtin_font(symbol_font_name)},
    };
    return files;
}

std::string browser_fontconfig(const fs::path& font_dir, const fs::path& cache_dir) {
    std::string config =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<fontconfig>\n";
    // Paths are escaped because an ampersand or angle bracket in a folder name would break the
    // XML.
    config += fmt::format("  <dir>{}</dir>\n", escape_html(font_dir.string()));
    config += fmt::format("  <cachedir>{}</cachedir>\n", escape_html(cache_dir.string()));
    // With these and the rule after them, a request for serif becomes STIX, serif, Inter, Symbola.
    for (const GenericFamily& bound : card_generic_families)
        config += alias(bound.generic, bound.family);
    // A family the folder lacks falls to the sans family, a character it lacks to the symbols.
    config += fmt::format(
        "  <match target=\"pattern\"><edit name=\"family\" mode=\"append_last\">"
        "<string>{}</string><string>{}</string></edit></match>\n",
        card_sans_family, card_symbol_family);
    config += "</fontconfig>\n";
    return config;
}

std::expected<fs::path, std::string> prepare_browser_fonts() {
    const fs::path font_dir = browser_web_dir() / "fonts";
    const fs::path config = browser_web_dir() / "fonts.conf";
    // The folder has to exist before the files go in. A failure further on leaves the files
    // already written, and the next call keeps those that match.
    TAV_TRY(ensure_private_dir(font_dir));
    for (const CardFontFile& file : card_font_files())
        TAV_TRY(put_file(font_dir / file.name, embedded_text(file.bytes)));
    // The cache sits beside the font folder, not in it, so writing the cache doesn't change the
    // folder it describes.
    TAV_TRY(put_file(config, browser_fontconfig(font_dir, browser_web_dir() / "font-cache")));
    return config;
}

}  // namespace tav
