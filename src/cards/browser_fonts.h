#pragma once

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// The card engine's fonts: the program's own, and only those, so a card looks the same on every
// computer whatever fonts it has. The browser finds fonts through fontconfig; it is started with
// FONTCONFIG_FILE naming a configuration that lists one folder of the program's card fonts and
// binds the generic families to them. A card's chosen family comes inline in its page.

// The families behind the generic names the card pages use.
inline constexpr std::string_view card_sans_family = "Inter";          // sans-serif, system-ui
inline constexpr std::string_view card_serif_family = "STIX";          // serif
inline constexpr std::string_view card_mono_family = "Hack";           // monospace
inline constexpr std::string_view card_cursive_family = "Comic Neue";  // cursive
inline constexpr std::string_view card_math_family = "STIX Math";      // math, MathML's default
inline constexpr std::string_view card_symbol_family = "Symbola";      // emoji; every last resort

// A generic family name and the family the configuration binds it to.
struct GenericFamily {
    std::string_view generic;
    std::string_view family;
};
inline constexpr GenericFamily card_generic_families[] = {
    {"sans-serif", card_sans_family}, {"sans", card_sans_family},
    {"system-ui", card_sans_family},  {"serif", card_serif_family},
    {"monospace", card_mono_family},  {"mono", card_mono_family},
    {"cursive", card_cursive_family}, {"math", card_math_family},
    {"emoji", card_symbol_family},
};

// The family the card engine draws a page in whose font-family list is `stack` (CSS, families
// quoted or not, comma-separated): the first entry that is one of the engine's families or a
// generic name, as the configuration binds it, else the sans family, where every family the
// folder lacks falls.
std::string_view card_engine_family(std::string_view stack);

// One font file of the folder: its name there and its bytes, built into the program.
struct CardFontFile {
    std::string_view name;
    std::span<const unsigned char> bytes;
};

// Every card font file: the sans, serif and monospace families in the weights and styles the
// pages use, the cursive pair, the maths font and the symbol font.
const std::vector<CardFontFile>& card_font_files();

// The fontconfig configuration that names `font_dir` as its only folder, keeps its cache in
// `cache_dir`, binds the generic families and puts the sans and symbol families after every other
// family asked for. Nothing of the system's or the user's configuration is included.
std::string browser_fontconfig(const std::filesystem::path& font_dir,
                               const std::filesystem::path& cache_dir);

// Puts every card font file in browser_web_dir()/"fonts" (a file already there with the same bytes
// is kept, so its cache stays valid) and the configuration in browser_web_dir()/"fonts.conf",
// each written whole; gives the configuration's path. Runs of the program may do it at once.
std::expected<std::filesystem::path, std::string> prepare_browser_fonts();

}  // namespace tav
