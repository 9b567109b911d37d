#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <imgui.h>

#include "panels/text_bridge.h"

namespace tav {

// The editor's text styles: one font of the UI atlas each, at the size the table gives (whole
// points: ImGui's FreeType builder rasterises at whole pixel sizes).
enum class TextStyle : uint8_t { small, body, heading, title, score, monospace, panel_title };

struct TextStyleSize {
    TextStyle style;
    float size;
    bool monospace;
};

inline constexpr std::array<TextStyleSize, 7> text_style_sizes{{
    {TextStyle::small, 11.0f, false},
    {TextStyle::body, 13.0f, false},
    {TextStyle::heading, 16.0f, false},
    {TextStyle::title, 17.0f, false},
    {TextStyle::score, 34.0f, false},
    {TextStyle::monospace, 12.0f, true},
    {TextStyle::panel_title, 15.0f, false},  // a side panel's own title
}};

// Text colours: headings and labels that lead, ordinary text, notes.
enum class TextTone : uint8_t { strong, normal, weak };
ImU32 text_colour(TextTone tone);

// The font of a style in the current ImGui context's atlas.
ImFont* ui_font(TextStyle style);

// Builds the UI atlas: for each text style Inter (Hack for monospace) with the symbol font merged
// for BMP symbols, every BMP character the bridge met outside those ranges, and the bridge's
// characters drawn from the symbol font into custom glyph rectangles at their stand-ins. The first
// build marks the base ranges covered in the bridge and passes the editor's own icons through it,
// so they are drawn from the first frame. Glyph ranges live here, so the builder keeps
// this object as long as the atlas.
class UiFonts {
  public:
    void build(ImFontAtlas& atlas, TextBridge& bridge);

  private:
    std::vector<ImWchar> text_ranges_;
    std::vector<ImWchar> symbol_ranges_;
};

}  // namespace tav
