/*
 * Builds the table of built-in fonts and families once, on first use, and hands out that one
 * instance by reference or as a shared pointer. Each family lists its own font first and the
 * symbol font as its fallback.
 */
#include "render/fonts/builtin_fonts.h"

#include <memory>
#include <span>
#include <string>

#include "embedded/clean_font.h"
#include "embedded/symbol_font.h"
#include "embedded/typewriter_font.h"

namespace tav {
namespace {

std::shared_ptr<const gfx::FontData> font_data(std::span<const unsigned char> bytes) {
    auto data = std::make_shared<gfx::FontData>();
    data->bytes.assign(bytes.begin(), bytes.end());
    return data;
}

}  // namespace

const gfx::FontDefinitions& builtin_font_definitions() {
    static const gfx::FontDefinitions definitions{
        .fonts = {{clean_font_name, font_data(embedded::clean_font())},
                  {typewriter_font_name, font_data(embedded::typewriter_font())},
                  {symbol_font_name, font_data(embedded::symbol_font())}},
        .families = {{std::string(clean_family), {clean_font_name, symbol_font_name}},
                     {std::string(typewriter_family), {typewriter_font_name, symbol_font_name}}},
        .default_family = std::string(clean_family)};
    return definitions;
}

std::shared_ptr<const gfx::FontDefinitions> shared_builtin_font_definitions() {
    // The deleter does nothing because the definitions are a static object that this pointer does
    // not own.
    static const auto shared =
        std::shared_ptr<const gfx::FontDefinitions>(&builtin_font_definitions(), [](auto*) {});
    return shared;
}

}  // namespace tav
